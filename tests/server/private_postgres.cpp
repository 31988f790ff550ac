/*
 * Creates a throwaway PostgreSQL cluster in a temporary folder and runs it for the tests,
 * reachable only through a Unix socket in that folder. startPostgres runs initdb, launches the
 * server and creates the database that uri names; the server can then be stopped and restarted on
 * the same data until removePostgres deletes the folder. The pid in PrivatePostgres is -1 while no
 * server runs, and stopping relies on that. Server programs are started through one fork helper,
 * which gives up root first.
 */
#include "private_postgres.h"

#include <fcntl.h>
#include <glob.h>
#include <grp.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int readyWaitMs = 60000;

// The newest installed server's programs (Debian keeps them off PATH).
std::string serverBin(void) {
  glob_t g{};
  std::string bin;
  if (glob("/usr/lib/postgresql/*/bin/postgres", 0, nullptr, &g) == 0) {
    int best = -1;
    for (size_t i = 0; i < g.gl_pathc; ++i) {
      // Reads 16 from /usr/lib/postgresql/16/bin/postgres. Comparing numbers puts 10 above 9,
      // which the text order of glob would not.
      int version = std::atoi(g.gl_pathv[i] + std::strlen("/usr/lib/postgresql/"));
      if (version > best) {
        best = version;
        bin = g.gl_pathv[i];
        bin.erase(bin.size() - std::strlen("/postgres"));
      }
    }
  }
  globfree(&g);
  return bin;
}

// PostgreSQL refuses to run as root: then the tests' clusters belong to the
// postgres user (or nobody).
bool serverUser(uid_t* uid, gid_t* gid) {
  *uid = geteuid();
  *gid = getegid();
  if (*uid != 0) return true;
  for (const char* name : {"postgres", "nobody"}) {
    if (passwd* p = getpwnam(name)) {
      *uid = p->pw_uid;
      *gid = p->pw_gid;
      return true;
    }
  }
  return false;
}

std::string runningUser(void) {
  passwd* p = getpwuid(geteuid());
  return p ? p->pw_name : "";
}

// Starts argv as the server's user with output appended to log; the child
// gets SIGINT (a fast shutdown) should the tests die first.
pid_t spawnAsServer(const std::vector<std::string>& args, const std::string& log) {
  uid_t uid;
  gid_t gid;
  if (!serverUser(&uid, &gid)) return -1;
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // Close-on-exec drops this descriptor in the new program, while the copies made by dup2 on 1 and
  // 2 stay open.
  int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (out < 0) return -1;
  // As root the log must go to the server's user; for other users a failed change of owner does
  // not matter.
  if (fchown(out, uid, gid) != 0 && geteuid() == 0) return -1;
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) {
    int in = open("/dev/null", O_RDONLY);
    if (in < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(127);
    // Groups go first and the user last, because after setuid the process no longer has the right
    // to change its groups.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)) _exit(127);
    // Comes after the change of user, since Linux clears this setting when the credentials change.
    prctl(PR_SET_PDEATHSIG, SIGINT);
    // A parent that died before the prctl sends no signal any more; a changed parent pid reveals
    // that case.
    if (getppid() != parent) _exit(127);
    execv(argv[0], argv.data());
    // _exit leaves out the exit handlers and stream buffers copied from the test process.
    _exit(127);
  }
  close(out);
  return pid;
}

bool runAsServer(const std::vector<std::string>& args, const std::string& log) {
  pid_t pid = spawnAsServer(args, log);
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string readLog(const PrivatePostgres& pg) {
  std::string text;
  if (FILE* f = std::fopen((pg.dir + "/postgres.log").c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
  }
  // Keeps the last 2000 bytes, where the reason for a failure is likely to be.
  return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

bool launch(PrivatePostgres* pg, std::string* error) {
  // The empty listen_addresses turns TCP off, and -k puts the socket into the cluster's own
  // folder, where the URIs look for it.
  std::vector<std::string> args = {serverBin() + "/postgres", "-D", pg->dir + "/data", "-k", pg->dir,
                                   "-c", "listen_addresses=", "-c", "shared_buffers=16MB"};
  if (!pg->durable) {
    // These settings give up surviving a system crash for speed; a test that needs that sets
    // durable.
    for (const char* s : {"fsync=off", "synchronous_commit=off", "full_page_writes=off"}) {
      args.push_back("-c");
      args.push_back(s);
    }
  }
  pg->pid = spawnAsServer(args, pg->dir + "/postgres.log");
  if (pg->pid <= 0) {
    *error = "cannot start postgres";
    pg->pid = -1;
    return false;
  }
  std::string ping = "postgresql:///postgres?host=" + pg->dir;
  for (int waited = 0; waited < readyWaitMs; waited += 20) {
    // PQping needs no valid login, so it tells whether the server accepts connections and nothing
    // more.
    if (PQping(ping.c_str()) == PQPING_OK) return true;
    int status = 0;
    if (waitpid(pg->pid, &status, WNOHANG) == pg->pid) {
      pg->pid = -1;
      *error = "postgres ended: " + readLog(*pg);
      return false;
    }
    usleep(20000);
  }
  *error = "postgres did not answer within a minute: " + readLog(*pg);
  return false;
}

void removeFolder(const std::string& dir) {
  if (dir.empty()) return;
  // rm is run without a shell, so the folder name needs no quoting, and -- keeps it from being
  // read as an option.
  pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/rm", "rm", "-rf", "--", dir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid > 0) waitpid(pid, nullptr, 0);
}

}  // namespace

bool startPostgres(PrivatePostgres* pg, std::string* error) {
  pg->pid = -1;
  std::string bin = serverBin();
  uid_t uid;
  gid_t gid;
  if (bin.empty()) {
    *error = "PostgreSQL is not installed (scripts/setup.sh installs it)";
    return false;
  }
  if (!serverUser(&uid, &gid)) {
    *error = "no unprivileged user to run PostgreSQL as";
    return false;
  }
  char folder[] = "/tmp/nubilo-pg-XXXXXX";
  // initdb and the server may run as another user, who must own the folder to write in it.
  if (!mkdtemp(folder) || chown(folder, uid, gid) != 0) {
    *error = "no temporary folder for PostgreSQL";
    return false;
  }
  pg->dir = folder;
  pg->uri = "postgresql:///nubilo_ranking?host=" + pg->dir;
  // The tests' own user is the cluster's superuser and logs in by peer
  // credentials over the socket; nothing listens on the network.
  if (!runAsServer({bin + "/initdb", "-D", pg->dir + "/data", "-U", runningUser(), "--auth-local=peer",
                    "--auth-host=reject", "-E", "UTF8", "--locale=C", "-N"},
                   pg->dir + "/postgres.log")) {
    *error = "initdb failed: " + readLog(*pg);
    return false;
  }
  if (!launch(pg, error)) return false;
  // Connects to the built-in postgres database, as nubilo_ranking does not exist yet.
  PGconn* c = PQconnectdb(("postgresql:///postgres?host=" + pg->dir).c_str());
  PGresult* r = PQexec(c, "CREATE DATABASE nubilo_ranking");
  bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  // The message belongs to the connection, so it is copied before PQfinish frees it.
  if (!ok) *error = PQerrorMessage(c);
  PQclear(r);
  PQfinish(c);
  return ok;
}

// SIGINT asks for a fast shutdown, which disconnects clients instead of waiting for them. True
// means that the server stopped within about 30 s or was not running; false means that it had to
// be killed.
bool stopPostgresServer(PrivatePostgres* pg) {
  if (pg->pid <= 0) return true;
  kill(pg->pid, SIGINT);
  int status = 0;
  bool stopped = false;
  for (int i = 0; i < 3000 && !stopped; ++i) {
    stopped = waitpid(pg->pid, &status, WNOHANG) == pg->pid;
    if (!stopped) usleep(10000);
  }
  if (!stopped) {
    kill(pg->pid, SIGKILL);
    waitpid(pg->pid, &status, 0);
  }
  pg->pid = -1;
  return stopped;
}

bool restartPostgresServer(PrivatePostgres* pg, std::string* error) {
  stopPostgresServer(pg);
  return launch(pg, error);
}

void removePostgres(PrivatePostgres* pg) {
  stopPostgresServer(pg);
  removeFolder(pg->dir);
  pg->dir.clear();
}

bool postgresCommand(const PrivatePostgres& pg, const std::string& sql, std::string* error) {
  PGconn* c = PQconnectdb(pg.uri.c_str());
  PGresult* r = PQexec(c, sql.c_str());
  ExecStatusType s = PQresultStatus(r);
  // Statements without a result set report COMMAND_OK and queries report TUPLES_OK, so both count
  // as success.
  bool ok = s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
  if (!ok) *error = PQerrorMessage(c);
  PQclear(r);
  PQfinish(c);
  return ok;
}
