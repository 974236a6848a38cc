/*
 * Runs a private cupsd in a temporary folder and collects what is printed to it as files. Starting
 * it writes the configuration and the capture backend, points this process's CUPS client at the
 * new socket, then launches the daemon and polls until a connection succeeds. Queues added later
 * use that backend, which drops each job into the jobs folder where waitForJobs picks it up. The
 * process id is the shared state: above zero while a daemon is held, -1 otherwise. Waits for the
 * daemon, the tools and the jobs poll against a deadline, so a hung process fails a test instead
 * of blocking it.
 */
#include "tests/support/cups_server.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

#include "tests/support/temporary_directory.h"
#include "tests/support/test_helpers.h"

namespace kinfolio {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Serves as the backend's file name, as the device it announces and as the scheme of the queues'
// device URI. CUPS picks a backend by that scheme, so the three must stay the same.
constexpr const char* backendName = "kinfolio-capture";
constexpr auto toolLimit = std::chrono::seconds(10);
constexpr auto startLimit = std::chrono::seconds(10);
constexpr auto stopLimit = std::chrono::seconds(5);
constexpr auto pollPause = std::chrono::milliseconds(5);

// Looks through PATH first, then through the system folders, which an ordinary user's PATH often
// lacks although cupsd and lpadmin may live there. Gives the full path of the first executable
// match, or an empty string.
std::string findProgram(const std::string& name) {
    std::string searchPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    searchPath += ":/usr/sbin:/sbin:/usr/local/sbin";
    std::stringstream folders(searchPath);
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = folder + "/" + name;
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

// The service's own program folder (backends, filters, the helper that starts them).
std::string systemServerBin() {
    for (const char* folder :
         {"/usr/lib/cups", "/usr/libexec/cups", "/usr/lib64/cups", "/usr/local/lib/cups"}) {
        // The helper cups-exec marks the right folder: a folder that merely exists does not count.
        if (::access((std::string(folder) + "/daemon/cups-exec").c_str(), X_OK) == 0) {
            return folder;
        }
    }
    return {};
}

// Setting the mode after writing makes it exact, whatever the umask is.
void writeFile(const fs::path& path, const std::string& text, fs::perms mode) {
    writeFileBytes(path, text);
    fs::permissions(path, mode);
}

// Starts a program with its output appended to a log; it is ended when this process ends.
pid_t spawn(const std::vector<std::string>& arguments, const std::string& logPath) {
    // The pointers borrow the strings of the arguments, which outlive the fork; execv wants the
    // list closed by a null pointer.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // Appending lets successive commands share one log, so diagnostics can show the output of
        // earlier ones too.
        const int log = ::open(logPath.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
        // With /dev/null as input, a program that reads its standard input meets the end of the
        // file instead of waiting for someone to type.
        const int none = ::open("/dev/null", O_RDONLY);
        ::dup2(none, 0);
        ::dup2(log, 1);
        ::dup2(log, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // Only the parent gets here. A program that could not be executed shows up later as exit
    // status 127, not as an error of this call.
    return pid;
}

// The exit status of the process once it has ended, or nothing when it is still running after
// the time limit.
std::optional<int> waitForExit(pid_t pid, std::chrono::milliseconds limit) {
    // The status is the raw one of waitpid, to be read with WIFEXITED and its kin. A process
    // reported as ended has been reaped, so its id must not be waited for or signalled again.
    const auto deadline = Clock::now() + limit;
    while (true) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            return status;
        }
        // The deadline is checked after the look at the process, so a limit of zero still looks
        // once; launch uses that as a plain "has it ended?".
        if (Clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(pollPause);
    }
}

// Asks politely first, giving the process up to five seconds to finish, then kills it. On both
// ways the process is reaped, so no zombie stays behind.
void endProcess(pid_t pid) {
    ::kill(pid, SIGTERM);
    if (!waitForExit(pid, stopLimit)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

// Tries a real connection, because the socket's file can exist before anyone listens on it. The
// address starts zeroed and one byte less than its size is copied, so the path stays terminated.
bool answers(const std::string& socketPath) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
    const bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return connected;
}

// The last bytes of a file, or all of a shorter one: of 5000 bytes with a length of 3000, those
// from offset 2000 on.
std::string tail(const fs::path& path, size_t length) {
    const std::string text = readFileBytes(path);
    return text.size() > length ? text.substr(text.size() - length) : text;
}

// The first argument is the job's number. Job 12 is written to 12.part and renamed to 12.job only
// when complete, so waitForJobs, which looks for .job files, never reads half a job.
std::string backendScript(const fs::path& jobs) {
    // Run without arguments the backend names its device; with them it prints one job: the
    // file named by its sixth argument, or else its input.
    return "#!/bin/sh\n"
           "if [ $# -eq 0 ]; then\n"
           "  echo 'direct " +
           std::string(backendName) +
           " \"Unknown\" \"Kinfolio test capture\"'\n"
           "  exit 0\n"
           "fi\n"
           "part='" +
           jobs.string() +
           "/'\"$1\".part\n"
           "if [ -n \"$6\" ]; then cat \"$6\" >\"$part\"; else cat >\"$part\"; fi || exit 1\n"
           "mv \"$part\" '" +
           jobs.string() + "/'\"$1\".job\n";
}

// Moves what the server writes, and the programs it starts, into the private folder; only the
// read-only data folder remains the machine's.
std::string serverFilesConfig(const fs::path& root) {
    std::string config =
        "ServerRoot " + (root / "etc").string() + "\n" + "ServerBin " + (root / "bin").string() +
        "\n" +
        "DataDir /usr/share/cups\n"
        "RequestRoot " +
        (root / "spool").string() + "\n" + "TempDir " + (root / "spool/tmp").string() + "\n" +
        "CacheDir " + (root / "cache").string() + "\n" + "StateDir " + (root / "state").string() +
        "\n" + "ErrorLog " + (root / "log/error_log").string() + "\n" + "AccessLog " +
        (root / "log/access_log").string() + "\n" + "PageLog " + (root / "log/page_log").string() +
        "\n" + "Printcap " + (root / "state/printcap").string() + "\n";
    if (::getuid() == 0) {
        config += "SystemGroup root\n";
    } else {
        // Without root the server runs its programs as the user who started it.
        const passwd* user = ::getpwuid(::getuid());
        // The user's own group becomes the system group, which gives that user the rights of an
        // administrator on this server.
        const group* own = ::getgrgid(::getgid());
        if (user != nullptr && own != nullptr) {
            config += std::string("User ") + user->pw_name + "\nGroup " + own->gr_name +
                      "\nSystemGroup " + own->gr_name + "\n";
        }
    }
    return config;
}

// Listens on the socket alone, and asks for no authentication, so lpadmin and setStateReasons work
// without a password. The policy abort-job drops a job that fails and leaves the queue running, so
// later jobs still print.
std::string serverConfig(const std::string& socketPath) {
    return "LogLevel info\n"
           "Listen " +
           socketPath +
           "\n"
           "Browsing No\n"
           "WebInterface No\n"
           "DefaultAuthType None\n"
           "ErrorPolicy abort-job\n"
           "PreserveJobFiles No\n"
           "<Location />\n"
           "  Order allow,deny\n"
           "  Allow all\n"
           "</Location>\n"
           "<Policy default>\n"
           "  JobPrivateAccess all\n"
           "  JobPrivateValues none\n"
           "  SubscriptionPrivateAccess all\n"
           "  SubscriptionPrivateValues none\n"
           "  <Limit All>\n"
           "    Order deny,allow\n"
           "  </Limit>\n"
           "</Policy>\n";
}

}  // namespace

CupsClientTarget::CupsClientTarget(const std::string& server, const std::string& configFolder) {
    // A setting without a value is removed from the environment rather than set to an empty text.
    const std::vector<std::pair<const char*, std::optional<std::string>>> settings = {
        {"CUPS_SERVER", server},
        {"CUPS_SERVERROOT", configFolder},
        {"LPDEST", std::nullopt},
        {"PRINTER", std::nullopt}};
    for (const auto& [name, value] : settings) {
        const char* old = std::getenv(name);
        // The old value is copied before the change, since setenv may invalidate the pointer
        // getenv gave. A variable that was not set is remembered as such, so the destructor can
        // remove it again.
        saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    cupsSetServer(server.c_str());
}

CupsClientTarget::~CupsClientTarget() {
    for (const auto& [name, value] : saved_) {
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
    // Null sends the library back to its default server, which it takes from the environment; the
    // old variables are in place again by then.
    cupsSetServer(nullptr);
}

std::unique_ptr<CupsServer> CupsServer::start(std::string& whyNot) {
    const std::string cupsd = findProgram("cupsd");
    const std::string serverBin = systemServerBin();
    if (cupsd.empty() || findProgram("lpadmin").empty() || serverBin.empty()) {
        whyNot = "the CUPS print service is not installed (cupsd, lpadmin or its program folder)";
        return nullptr;
    }

    // A short folder: the socket's path must fit in a socket address.
    std::string base = ::testing::TempDir();
    // A socket address on Linux holds a path of 108 bytes. A test folder of 60 characters is
    // therefore passed over for /tmp/, while one of 40 is still used.
    if (base.size() > 40) {
        base = "/tmp/";
    }
    const std::string serverFolder = makeTemporaryDirectory(base);
    if (serverFolder.empty()) {
        whyNot = "no temporary folder for the print service";
        return nullptr;
    }
    // From here on an early return destroys the server object, which removes the folder and puts
    // the client settings back.
    std::unique_ptr<CupsServer> server(new CupsServer());
    server->folder_ = serverFolder;
    server->socketPath_ = serverFolder + "/cups.sock";
    const fs::path root = server->folder_;
    // The service runs the filters of a queue with a driver as an unprivileged user, who must
    // reach them and the queue's PPD through this folder.
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    // The parents bin and spool come into being along with backend and tmp below them.
    for (const char* folder :
         {"etc", "bin/backend", "spool/tmp", "cache", "state", "log", "jobs"}) {
        fs::create_directories(root / folder);
    }
    // The machine's backend folder is left out, so the capture backend is the sole one this server
    // can find and no real device is reached.
    for (const auto& entry : fs::directory_iterator(serverBin)) {
        if (entry.path().filename() != "backend") {
            fs::create_directory_symlink(entry.path(), root / "bin" / entry.path().filename());
        }
    }
    // Mode 0700: the service runs such a backend with its own rights, as the script needs.
    writeFile(root / "bin/backend" / backendName, backendScript(root / "jobs"),
              fs::perms::owner_all);
    writeFile(root / "etc/cups-files.conf", serverFilesConfig(root),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    writeFile(root / "etc/cupsd.conf", serverConfig(server->socketPath_),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // Programs started later inherit this environment, which is how lpadmin finds the private
    // server without being told its socket.
    server->client_ =
        std::make_unique<CupsClientTarget>(server->socketPath_, (root / "etc").string());
    if (!server->launch(whyNot)) {
        return nullptr;
    }
    return server;
}

bool CupsServer::launch(std::string& whyNot) {
    const fs::path root = folder_;
    // The option -f keeps cupsd in the foreground. Otherwise it would detach, and the process id
    // held here would belong to a parent that ends at once.
    pid_ = spawn({findProgram("cupsd"), "-f", "-c", (root / "etc/cupsd.conf").string(), "-s",
                  (root / "etc/cups-files.conf").string()},
                 (root / "log/cupsd.out").string());
    const auto deadline = Clock::now() + startLimit;
    while (!answers(socketPath_)) {
        if (waitForExit(pid_, std::chrono::milliseconds(0))) {
            // The process has just been reaped, so its id is forgotten; stop would otherwise
            // signal an id the system may have given to another process.
            pid_ = -1;
            whyNot = "cupsd cannot run here, it ended at its start:\n" + diagnostics();
            return false;
        }
        if (Clock::now() >= deadline) {
            // Stopping comes first, so the logs quoted in the reason include what the server wrote
            // while ending.
            stop();
            whyNot = "cupsd did not answer within 10 seconds:\n" + diagnostics();
            return false;
        }
        std::this_thread::sleep_for(pollPause);
    }
    return true;
}

CupsServer::~CupsServer() {
    // The server must be gone before its folder is removed, as it still writes its logs and state
    // there while it ends.
    stop();
    client_.reset();
    removeTemporaryDirectory(folder_);
}

bool CupsServer::stop() {
    // The check makes a second call harmless, and matters for more than tidiness: kill with -1
    // would signal every process this user may signal.
    if (pid_ > 0) {
        endProcess(pid_);
        pid_ = -1;
    }
    return true;
}

// The folder, socket path and client settings are kept, so queues and clients carry on with the
// new process. The reason of a failed launch is dropped; diagnostics still has the logs.
bool CupsServer::restart() {
    stop();
    std::string whyNot;
    return launch(whyNot);
}

bool CupsServer::addCaptureQueue(const std::string& queue, bool makeDefault,
                                 const std::string& ppd) {
    // The place of -E matters: after -p it enables the queue and lets it accept jobs, while before
    // it would ask for encryption. The script ignores the /jobs part of the URI, as its folder is
    // written into it.
    std::vector<std::string> command = {
        "lpadmin", "-p", queue, "-v", std::string(backendName) + ":/jobs", "-E"};
    if (!ppd.empty()) {
        command.insert(command.end(), {"-P", ppd});
    }
    if (!runTool(command)) {
        return false;
    }
    // The default is set second because the queue has to exist by then.
    return !makeDefault || runTool({"lpadmin", "-d", queue});
}

bool CupsServer::runTool(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = arguments;
    // The name is replaced by a full path because execv does not search PATH.
    command[0] = findProgram(arguments[0]);
    if (command[0].empty()) {
        return false;
    }
    const pid_t pid = spawn(command, folder_ + "/log/tools.out");
    const std::optional<int> status = waitForExit(pid, toolLimit);
    // A tool past its ten seconds has not been reaped yet, so it is killed and then waited for.
    if (!status) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return false;
    }
    // A tool ended by a signal counts as failed, just like one with a nonzero exit status.
    return WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

namespace {

// Whether the queue reports these state reasons ("none": no reason of a printer).
bool reportsReasons(http_t* http, const std::string& uri, const std::vector<std::string>& reasons) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    // This call frees the request, so the response alone is left to delete.
    ipp_t* response = cupsDoRequest(http, request, "/");
    std::vector<std::string> reported;
    if (ipp_attribute_t* attr =
            ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD)) {
        for (int i = 0; i < ippGetCount(attr); ++i) {
            reported.emplace_back(ippGetString(attr, i, nullptr));
        }
    }
    ippDelete(response);
    auto has = [&reported](const std::string& reason) {
        return std::find(reported.begin(), reported.end(), reason) != reported.end();
    };
    if (reasons == std::vector<std::string>{"none"}) {
        // The server's own reasons (cups-...) may stand beside none.
        return std::all_of(reported.begin(), reported.end(), [](const std::string& reason) {
            return reason == "none" || reason.starts_with("cups-");
        });
    }
    // Further reasons do not matter: asked for media-empty, a queue reporting media-empty and
    // toner-low passes.
    return std::all_of(reasons.begin(), reasons.end(), has);
}

}  // namespace

bool CupsServer::setStateReasons(const std::string& queue,
                                 const std::vector<std::string>& reasons) {
    // A host that begins with a slash is taken as a socket path, so the port plays no part.
    // Connecting gives up after 5000 milliseconds.
    http_t* http = httpConnect2(socketPath_.c_str(), ippPort(), nullptr, AF_UNSPEC,
                                HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000, nullptr);
    if (http == nullptr) {
        return false;
    }
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
    // The host in this URI merely names the queue; the request travels over the connection already
    // open.
    const std::string uri = "ipp://localhost/printers/" + queue;
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    std::vector<const char*> values;
    for (const std::string& reason : reasons) {
        values.push_back(reason.c_str());
    }
    ippAddStrings(request, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "printer-state-reasons",
                  static_cast<int>(values.size()), nullptr, values.data());
    ippDelete(cupsDoRequest(http, request, "/admin/"));
    // The status codes up to this one are the successes. A refused first request skips the loop
    // below and gives false.
    bool done = cupsLastError() <= IPP_STATUS_OK_CONFLICTING;
    // The server may take the new reasons a moment after it answered (just after a restart it
    // can even put back the old ones): wait, bounded, until it reports them.
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    while (done && !reportsReasons(http, uri, reasons)) {
        if (Clock::now() >= deadline) {
            done = false;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Each attempt needs a new request, since sending one frees it. The answer to a repeat is
        // not looked at: what the queue reports on the next pass decides.
        ipp_t* again = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
        ippAddString(again, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
        ippAddString(again, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                     cupsUser());
        ippAddStrings(again, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "printer-state-reasons",
                      static_cast<int>(values.size()), nullptr, values.data());
        ippDelete(cupsDoRequest(http, again, "/admin/"));
    }
    httpClose(http);
    return done;
}

// Running out of time is no error here: the jobs present are returned, perhaps fewer than count,
// so the caller must check the size. More than count can come back too, as jobs from earlier calls
// stay in the folder.
std::vector<std::string> CupsServer::waitForJobs(size_t count, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (true) {
        // The list is rebuilt on each pass, so no job is counted twice.
        std::vector<std::pair<int, fs::path>> found;
        for (const auto& entry : fs::directory_iterator(fs::path(folder_) / "jobs")) {
            if (entry.path().extension() == ".job") {
                // The number is kept as an integer so that job 10 sorts after job 9; as text, "10"
                // would come first.
                found.emplace_back(std::stoi(entry.path().stem().string()), entry.path());
            }
        }
        if (found.size() >= count || Clock::now() >= deadline) {
            std::sort(found.begin(), found.end());
            std::vector<std::string> jobs;
            for (const auto& job : found) {
                jobs.push_back(readFileBytes(job.second));
            }
            return jobs;
        }
        std::this_thread::sleep_for(pollPause);
    }
}

std::string CupsServer::diagnostics() const {
    // Reads from the live folder, so the text has to be taken before the server object is
    // destroyed.
    const fs::path log = fs::path(folder_) / "log";
    return "--- error_log\n" + tail(log / "error_log", 3000) + "--- cupsd output\n" +
           tail(log / "cupsd.out", 1000) + "--- commands\n" + tail(log / "tools.out", 1000);
}

}  // namespace kinfolio
