#pragma once
// The preferences game code reads and writes: static calls on the store opened at start-up
// (Prefs::Open). Until one is opened (tests), an in-memory store stands in, so the calls always
// work. Every write is on disk when the call returns; there is no separate save step.

#include <memory>
#include <string>
#include <string_view>

#include "prefs/PrefsStore.h"

namespace engine {

class Prefs {
 public:
  // Opens the file store every later call uses; false with `error` set (naming the path and the
  // reason) when the file cannot be used. See PrefsStore::Open for damaged files.
  static bool Open(const std::string& path, std::string* error);
  // Uses `store` from now on (tests open their own on a temporary path, or in memory).
  static void Install(std::unique_ptr<PrefsStore> store);
  // Closes the current store; later calls use a fresh in-memory one.
  static void Close();
  static PrefsStore& Store();

  // "$XDG_DATA_HOME/vorning/prefs.db", or "~/.local/share/vorning/prefs.db" (the directory may
  // not exist yet). Empty with `error` set when neither variable gives an absolute directory.
  static std::string DefaultPath(std::string* error);

  static int GetInt(std::string_view key, int defaultValue = 0) { return Store().GetInt(key, defaultValue); }
  static float GetFloat(std::string_view key, float defaultValue = 0.0f) {
    return Store().GetFloat(key, defaultValue);
  }
  static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
    return Store().GetString(key, defaultValue);
  }
  static bool HasKey(std::string_view key) { return Store().HasKey(key); }
  static void SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
  static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
  static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
  static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
  static void DeleteAll() { Store().DeleteAll(); }
  // Every write is already on disk; kept so callers that save after writing read naturally.
  static void Save() {}
};

}  // namespace engine
