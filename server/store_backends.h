// The two stores behind store.h: store.cpp picks one by the location given
// to storeOpen and forwards every call to it.
#pragma once
#include "server/store.h"

struct StoreBackend {
  bool (*open)(const char* location, std::string* error);
  void (*close)(void);
  StoreOutcome (*add)(const Entry& entry, const char* sender, int64_t now, int senderSeconds, int repeatSeconds,
                      int64_t* id);
  bool (*top)(int limit, std::vector<StoredEntry>* rows, std::string* mark);
  bool (*mark)(std::string* mark);
  bool (*remove)(int64_t id, bool* found);
  bool (*topVerified)(int limit, std::vector<StoredEntry>* rows);
  VerifyOutcome (*verify)(const std::string& name, int32_t score, const char* sender, int64_t since,
                          const std::string& recording, int64_t* id);
  bool (*recording)(int64_t id, std::string* recording);
  // Null where the store cannot tell others of changes (one SQLite file).
  bool (*listen)(std::string* error);
  int (*awaitChange)(int timeoutMs);
};

extern const StoreBackend sqliteStore;
extern const StoreBackend postgresStore;
