// A PostgreSQL server of the tests' own: initdb into a fresh temporary
// folder, listening on a Unix socket in that folder only (no network), run
// as an unprivileged user when the tests run as root, with a database
// nubilo_ranking whose owner is the user running the tests (peer login).
#pragma once
#include <sys/types.h>

#include <string>

struct PrivatePostgres {
  pid_t pid;        // the server; -1 while stopped
  std::string dir;  // the socket's folder; the cluster is in dir/data
  std::string uri;  // postgresql:///nubilo_ranking?host=dir
  bool durable;     // syncs its writes (benchmarks); tests run without
};

// Makes the cluster and the database and starts the server; false with the
// reason when it cannot (no PostgreSQL installed: scripts/setup.sh).
bool startPostgres(PrivatePostgres* pg, std::string* error);
// Fast shutdown (clients are cut off) and start again on the same cluster.
bool stopPostgresServer(PrivatePostgres* pg);
bool restartPostgresServer(PrivatePostgres* pg, std::string* error);
// Stops the server and removes the folder.
void removePostgres(PrivatePostgres* pg);
// Runs sql on the database; false with the server's message.
bool postgresCommand(const PrivatePostgres& pg, const std::string& sql, std::string* error);
