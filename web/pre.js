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

// The game's UI in the page's coordinates (CSS pixels from the page's top-left), for the browser
// tests; both empty before the game's first frame.
//
// What a player can tap now: the game's buttons, toggles, ... that a tap at their centre reaches:
//   [{path: 'Canvas/ShapeButtons/Button1', label: '', interactable: true,
//     x, y, width, height, centreX, centreY}, ...]
// One UI object by its path (inactive ones too):
//   {found: true, active: true, text: 'LEVEL 2 COMPLETE', x, y, width, height, centreX, centreY}
function vorningPageRect(screen, rect) {
  var box = Module['canvas'].getBoundingClientRect();
  var sx = box.width / Math.max(1, screen[0]);
  var sy = box.height / Math.max(1, screen[1]);
  var x = box.left + rect[0] * sx;
  var y = box.top + (screen[1] - rect[1] - rect[3]) * sy;
  var w = rect[2] * sx, h = rect[3] * sy;
  return { x: x, y: y, width: w, height: h, centreX: x + w / 2, centreY: y + h / 2 };
}
Module['vorningTapTargets'] = function () {
  if (!Module['vorningFrames']) return [];
  var ui = JSON.parse(UTF8ToString(Module['_vorning_tap_targets']()));
  return ui.targets.map(function (t) {
    return Object.assign({ path: t.path, label: t.label, interactable: t.interactable }, vorningPageRect(ui.screen, t.rect));
  });
};
Module['vorningUiObject'] = function (path) {
  if (!Module['vorningFrames']) return { found: false };
  var bytes = lengthBytesUTF8(path) + 1;
  var at = _malloc(bytes);
  stringToUTF8(path, at, bytes);
  var ui = JSON.parse(UTF8ToString(Module['_vorning_ui_object'](at)));
  _free(at);
  if (!ui.found) return { found: false };
  return Object.assign({ found: true, active: ui.active, text: ui.text }, vorningPageRect(ui.screen, ui.rect));
};
