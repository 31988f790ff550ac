// Keeps one web server's copy of the pages current with a database that
// several web servers share (nbranking.cgi --watch).
#pragma once
#include <csignal>
#include <string>

// Rewrites the pages in dataDir on every change notice from the database,
// and afresh after each (re)connection, since notices sent while away are
// lost. While the database is away the pages stay as they were (the last
// good copy) and it tries again every quarter second. Returns when *stop is
// set.
void watchPages(const std::string& dataDir, const char* database, const volatile std::sig_atomic_t* stop);
