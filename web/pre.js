// Runs inside the game's module before the game starts (linked with --pre-js).
//
// The saves: the preferences store is /save/prefs.db, a folder kept in IndexedDB (IDBFS). It is
// read from IndexedDB before the game starts, and copied back after each write the game makes
// (Module.vorningSaved, called by the store): one copy at a time, and one more after it when
// writes came meanwhile, so what the game was told is saved survives a closed tab.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  // The game checks that a display is named before it opens its window: the page's canvas is it.
  ENV['DISPLAY'] = 'browser';
  FS.mkdirTree('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('vorning-save');
  FS.syncfs(true, function (err) {
    if (err) console.error('vorning: the saved progress could not be read (' + err + '); starting afresh');
    removeRunDependency('vorning-save');
  });
});

var vorningSyncing = false;
var vorningSyncAgain = false;
Module['vorningSaves'] = 0;  // copies to IndexedDB finished
Module['vorningSaved'] = function () {
  if (vorningSyncing) {
    vorningSyncAgain = true;
    return;
  }
  vorningSyncing = true;
  FS.syncfs(false, function (err) {
    vorningSyncing = false;
    if (err) console.error('vorning: progress could not be copied to IndexedDB (' + err + ')');
    Module['vorningSaves']++;
    if (vorningSyncAgain) {
      vorningSyncAgain = false;
      Module['vorningSaved']();
    }
  });
};
// True when every write so far is in IndexedDB.
Module['vorningSaveIdle'] = function () { return !vorningSyncing && !vorningSyncAgain; };
