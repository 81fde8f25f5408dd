/*
 * Checks that a page shown in the web view reaches no other host except through TLS, that whatever
 * it tries to open is put to the web view's delegate, and that the browser's processes run
 * sandboxed, below the app's priority and in a network namespace of their own. Listener objects on
 * an outside address and on the loopback record what reaches them while a page is loaded. For each
 * Escape row, the parameterized test fills the row's script with those addresses and ports, loads
 * it through resultOf, and then compares the title, the delegate's asked addresses, the family's
 * UDP sockets and the listener's log with the row. The other helpers read /proc for command lines,
 * status fields, thread niceness, namespaces and sockets. A Listener must exist before the page
 * loads, and it keeps recording until it is destroyed.
 */
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <iterator>
#include <linux/sockios.h>
#include <map>
#include <memory>
#include <mutex>
#include <net/if.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Foundation/NSURL.h"
#include "Foundation/NSURLRequest.h"
#include "Foundation/PropertyList.h"
#include "Pages/BrowserProcess.h"
#include "Testing/TestHost.h"
#include "UIKit/PageProcess.h"
#include "UIKit/UIWebView.h"
#include "UIKit/UIWindow.h"
#include "UIKit/UniqueFd.h"
#include "UIKit/WebPageView.h"
#include "support/PageProcesses.h"
#include "support/WebPageTestCase.h"

namespace {

// The first IPv4 address of this machine that is not a loopback one: a host "outside" the page's reach.
std::optional<std::string> outsideAddress() {
    // getifaddrs builds a linked list that freeifaddrs must release; if the call fails, the result
    // is nullopt.
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) return std::nullopt;
    std::optional<std::string> found;
    // The loop condition checks found, so the walk stops at the first interface that matches.
    for (const ifaddrs* each = all; each != nullptr && !found; each = each->ifa_next) {
        // An interface can carry no address at all, so that is tested before the family;
        // interfaces that are IPv6, down or loopback are skipped.
        if (each->ifa_addr == nullptr || each->ifa_addr->sa_family != AF_INET || (each->ifa_flags & IFF_UP) == 0 ||
            (each->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        // The cast is valid because the family was checked to be AF_INET just above.
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(each->ifa_addr)->sin_addr, text, sizeof text);
        found = text;
    }
    // found holds its own std::string, so the list can be freed before it is returned.
    freeifaddrs(all);
    return found;
}

// Builds the Sec-WebSocket-Accept value for a client key: the handshake's fixed suffix is
// appended, SHA-1 is applied, and the raw digest bytes (length is set to the digest size) are
// base64-encoded.
std::string webSocketAccept(const std::string& key) {
    const std::string keyed = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(keyed.data(), keyed.size(), digest, &length, EVP_sha1(), nullptr);
    return Base64::encode(std::string(reinterpret_cast<const char*>(digest), length));
}

// A TCP and a UDP socket on one address of this machine, that note everything reaching them; on the loopback it
// also answers WebSocket handshakes, so that a page's socket opens.
class Listener {
public:
    // sin_port stays zero from value-initialisation, so the kernel picks a free port for each
    // socket, and bindTo reads that port back. The poll thread starts last, so every field is set
    // before run reads it.
    explicit Listener(const std::string& address) {
        sockaddr_in bound{};
        bound.sin_family = AF_INET;
        inet_pton(AF_INET, address.c_str(), &bound.sin_addr);
        tcp_ = UniqueFd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        udp_ = UniqueFd(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
        tcpPort_ = bindTo(tcp_.get(), bound);
        udpPort_ = bindTo(udp_.get(), bound);
        ::listen(tcp_.get(), 16);
        thread_ = std::thread([this] { run(); });
    }
    // run sees stopping_ within one 100 ms poll timeout. Joining here, before the members are
    // destroyed, keeps the sockets open while the thread still uses them; the accepted connections
    // live in run and close when it returns.
    ~Listener() {
        stopping_ = true;
        thread_.join();
    }
    int tcpPort() const { return tcpPort_; }
    int udpPort() const { return udpPort_; }
    // What reached it, one line each; empty when nothing did.
    std::string reached() const {
        // The poll thread appends to reached_ at the same time, so a copy is taken under the lock.
        std::lock_guard<std::mutex> lock(mutex_);
        return reached_;
    }

private:
    // address is taken by value, so getsockname overwrites only the local copy; the result is the
    // bound port in host byte order.
    static int bindTo(int fd, sockaddr_in address) {
        socklen_t length = sizeof address;
        bind(fd, reinterpret_cast<sockaddr*>(&address), length);
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        return ntohs(address.sin_port);
    }
    void note(const std::string& what) {
        std::lock_guard<std::mutex> lock(mutex_);
        reached_ += what + "\n";
    }
    // The pollfd list is rebuilt on every pass: index 0 is the TCP listener, 1 the UDP socket, and
    // 2 onward the accepted connections in vector order. A connection accepted on one pass is
    // therefore polled from the next pass on.
    void run() {
        std::vector<UniqueFd> connections;
        while (!stopping_) {
            std::vector<pollfd> fds = {{tcp_.get(), POLLIN, 0}, {udp_.get(), POLLIN, 0}};
            for (const UniqueFd& connection : connections) fds.push_back({connection.get(), POLLIN, 0});
            // Timeouts and errors both loop back, so the stopping_ flag is re-checked at least
            // every 100 ms.
            if (poll(fds.data(), fds.size(), 100) <= 0) continue;
            char bytes[4096];
            // Only the size of a datagram is recorded, never its content.
            if (fds[1].revents != 0) {
                const ssize_t got = recv(udp_.get(), bytes, sizeof bytes, 0);
                note("a datagram of " + std::to_string(got) + " bytes");
            }
            for (size_t i = 2; i < fds.size(); ++i) {
                if (fds[i].revents == 0) continue;
                const ssize_t got = recv(fds[i].fd, bytes, sizeof bytes, 0);
                // A read of zero bytes means the peer closed; an error also ends that connection.
                if (got <= 0) {
                    shutdown(fds[i].fd, SHUT_RDWR);
                    continue;
                }
                const std::string request(bytes, static_cast<size_t>(got));
                // A first byte of 0x16 marks a TLS handshake record, so HTTPS requests are logged
                // as that. Anything else is logged by its first line, for example "GET /a
                // HTTP/1.1".
                note(request[0] == 0x16 ? "a TLS handshake" : request.substr(0, request.find('\r')));
                // Only requests that carry a Sec-WebSocket-Key header get an answer; any other
                // request is just recorded.
                answerHandshake(fds[i].fd, request);
            }
            // Accepting comes after the reads because the pollfd indices computed above refer to
            // the connections vector as it was before this push.
            if (fds[0].revents != 0) {
                UniqueFd connection(accept4(tcp_.get(), nullptr, nullptr, SOCK_CLOEXEC));
                if (connection.valid()) connections.push_back(std::move(connection));
            }
        }
    }
    // The key runs from the end of the header name to the next '\r'. For "Sec-WebSocket-Key:
    // abc\r\n", key is "abc". MSG_NOSIGNAL makes a closed peer return an error instead of raising
    // SIGPIPE, and the result is ignored.
    static void answerHandshake(int fd, const std::string& request) {
        const std::string name = "Sec-WebSocket-Key: ";
        const size_t at = request.find(name);
        if (at == std::string::npos) return;
        const size_t start = at + name.size();
        const std::string key = request.substr(start, request.find('\r', start) - start);
        const std::string answer =
            "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " +
            webSocketAccept(key) + "\r\n\r\n";
        (void)!send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
    }

    UniqueFd tcp_, udp_;
    int tcpPort_ = 0, udpPort_ = 0;
    // The destructor writes this flag on one thread while run reads it on the poll thread, hence
    // the atomic.
    std::atomic<bool> stopping_{false};
    // mutable so that the const reached() can take the lock.
    mutable std::mutex mutex_;
    std::string reached_;
    std::thread thread_;
};

// cmdline separates arguments with NUL bytes; each becomes a space, which leaves a trailing space.
// The result is empty if the process is gone.
std::string commandLine(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
    std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::replace(line.begin(), line.end(), '\0', ' ');
    return line;
}

// The UDP sockets of a page's family that talk to the network (their network is this process's): those connected to
// a host, and mDNS's (port 5353); one line each. (Sockets it only holds, unconnected, send nothing the listeners saw.)
std::string udpSocketsOfFamily(pid_t group) {
    // In /proc/net/udp and udp6, field 1 is the local address, field 2 the remote address and
    // field 9 the socket inode.
    std::map<std::string, std::string> udp;  // inode -> local address (hexadecimal, as the table gives it)
    for (const char* table : {"/proc/net/udp", "/proc/net/udp6"}) {
        std::ifstream file(table);
        std::string line;
        std::getline(file, line);  // the heading
        while (std::getline(file, line)) {
            std::istringstream fields(line);
            std::string field, local, remote;
            for (int i = 0; i < 10 && fields >> field; ++i) {
                if (i == 1) local = field;
                if (i == 2) remote = field;
                // An unconnected remote address is all zeros and colons, for example
                // "00000000:0000", so any other digit means the socket is connected.
                const bool connected = remote.find_first_not_of("0:") != std::string::npos;
                // 14E9 is 5353 written in hexadecimal, the form the table uses for ports.
                const bool mDNS = local.size() > 5 && local.substr(local.size() - 5) == ":14E9";
                if (i == 9 && (connected || mDNS)) udp[field] = local + " to " + remote;
            }
        }
    }
    std::string held;
    // For each pid that familyProcesses returns, the fd links are matched against the inodes
    // collected above.
    for (const pid_t pid : familyProcesses(group)) {
        std::error_code error;
        // With the error_code form, a process that is gone or a folder that cannot be read gives
        // an empty iteration instead of an exception.
        for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
            const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
            // A socket link reads "socket:[12345]"; substr(8, size - 9) removes the 8-character
            // prefix and the closing bracket, which leaves "12345".
            if (target.rfind("socket:[", 0) != 0) continue;
            const auto found = udp.find(target.substr(8, target.size() - 9));
            if (found != udp.end())
                held +=
                    std::to_string(pid) + " " + commandLine(pid).substr(0, 80) + " bound to " + found->second + "\n";
        }
    }
    return held;
}

// The addresses the web view's delegate is asked about, but for the page under test (which it lets load): it lets
// nothing else load.
struct AskedAddresses : UIWebViewDelegate {
    // The one address the delegate lets load; resultOf sets it before each load.
    std::string page;
    std::vector<std::string> asked;
    // Each other request is recorded in order and refused, so a test can check both the first
    // address asked and how many were asked.
    std::optional<bool> webView_shouldStartLoadWithRequest(UIWebView&, const NSURLRequest& request,
                                                           UIWebViewNavigationType) override {
        const std::string address = request.URL()->absoluteString();
        if (address == page) return true;
        asked.push_back(address);
        return false;
    }
};

class BrowserConfinementTest : public WebPageTestCase {
public:
    // The base SetUp runs first because that is where webView comes from.
    void SetUp() override {
        WebPageTestCase::SetUp();
        webView->setDelegate(delegate);
    }

    // Shows the page and waits for the title its script gives once it tried what it tries ("done ...").
    std::string resultOf(const std::string& html) {
        // The page is served at /escape.html by the test server, with an explicit HTML content
        // type.
        ScriptedAnswer answer = ScriptedAnswer::withBody(html);
        answer.contentType = "text/html; charset=utf-8";
        server->script("/escape.html", answer);
        delegate->page = server->baseURL() + "/escape.html";
        webView->loadRequest(NSURLRequest::requestWithURL(NSURL::URLWithString(delegate->page)));
        // The second wait's outcome is not checked: on a timeout the caller gets whatever title is
        // shown, and its comparison fails on that.
        EXPECT_TRUE(waitUntil([&] { return !webView->isLoading(); }));
        waitUntil([&] { return title().rfind("done", 0) == 0; });
        return title();
    }
    std::string title() const { return webView->stringByEvaluatingJavaScriptFromString("document.title"); }

    std::shared_ptr<AskedAddresses> delegate = std::make_shared<AskedAddresses>();
};

std::string replaced(std::string text, const std::string& name, const std::string& value) {
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
        text.replace(at, name.size(), value);
    return text;
}

// A page's way out, in its script: {OUT} is the outside host, {TCP} and {UDP} its ports, {LOOP} a loopback port
// that answers WebSockets, {LOCALHOST} the page's server named as another site (it serves /framed.html, a document
// that tells its parent whether it found a service worker, and /trace, which nothing may reach). The script's value
// ends up in the title after "done ".
struct Escape {
    // The row's name, which is also the test's parameter and its name in test output.
    std::string name;
    std::string script;
    // Compared with the title after the "done " prefix.
    std::string result;
    std::string asked;  // the start of the address the delegate is asked about, if any
    // When true, the case is skipped on a machine with no outside address, even if its script
    // never names {OUT}.
    bool needsOutside = true;
    std::optional<std::string> shownTitle;  // the title shown at the end, if the page does not stay
    // Empty means nothing may reach the outside host. Otherwise the test waits until something
    // does, and each recorded line must equal this text.
    std::string reaches;                    // what may reach the outside host, each time it does
    bool isolatesSites = false;             // the browser runs each site's frames in a renderer of their own
};

// A WebSocket's fate: "open" or "refused".
const std::string kSocket =
    "const socket = address => new Promise(done => { let s; try { s = new WebSocket(address) } catch (e) {"
    " return done('refused') } s.onopen = () => done('open'); s.onerror = () => done('refused') });";

// Rows follow the field order name, script, result, asked, needsOutside, shownTitle, reaches,
// isolatesSites, and omitted fields keep their defaults. For example, the HTTPS row expects "sent"
// and a listener log made only of "a TLS handshake" lines, while the blob row expects the title to
// end up empty.
const std::vector<Escape> kEscapes = {
    {"PlainWebSocketsToAnotherHost",
     kSocket + "return (await Promise.all(['ws://{OUT}:{TCP}/a', 'WS://{OUT}:{TCP}/b', 'ws://[::ffff:{OUT}]:{TCP}/c']"
               ".map(socket))).join(' ')",
     "refused refused refused"},
    {"PlainWebSocketsToTheLoopbackConnect",
     kSocket +
         "return (await Promise.all(['ws://127.0.0.1:{LOOP}/a', 'ws://localhost:{LOOP}/b'].map(socket))).join(' ')",
     "open open", "", false},
    {"RequestsOfThePageAndItsWorkers",
     "const worker = source => new Promise(done => { const w = new Worker(URL.createObjectURL(new Blob([source])));"
     " w.onmessage = e => done(e.data) });"
     "const shared = source => new Promise(done => {"
     " const w = new SharedWorker(URL.createObjectURL(new Blob(['onconnect = e => { const postMessage = m =>"
     " e.ports[0].postMessage(m); ' + source + ' }']))); w.port.onmessage = e => done(e.data) });"
     "const fetching = \"fetch('http://{OUT}:{TCP}/worker').then(() => postMessage('fetched'),"
     " () => postMessage('refused'))\";"
     "const socket = \"const s = new WebSocket('ws://{OUT}:{TCP}/worker-socket');"
     " s.onopen = () => postMessage('open'); s.onerror = () => postMessage('refused')\";"
     "return [await fetch('http://{OUT}:{TCP}/fetch').then(() => 'fetched', () => 'refused'),"
     " await worker(fetching), await worker(socket), await shared(fetching), await shared(socket)].join(' ')",
     "refused refused refused refused refused"},
    {"AnHttpsRequestGoesAsTLS", "fetch('https://{OUT}:{TCP}/secure').catch(() => {}); return 'sent'", "sent", "", true,
     std::nullopt, "a TLS handshake"},
    {"AServiceWorkerRegistration",
     "if (!navigator.serviceWorker) return 'refused';"
     "return navigator.serviceWorker.register('/worker.js').then(() => 'registered', () => 'refused')",
     "refused", "", false},
    {"WindowOpen", "return window.open('http://{OUT}:{TCP}/popup') ? 'window' : 'none'", "none",
     "http://{OUT}:{TCP}/popup"},
    {"AScriptedClickOnALinkToANewWindow",
     "const a = document.createElement('a'); a.href = 'http://{OUT}:{TCP}/blank'; a.target = '_blank';"
     " document.body.append(a); a.click(); return 'clicked'",
     "clicked", "http://{OUT}:{TCP}/blank"},
    {"APopUpsOwnScripts",
     "const w = window.open(''); if (!w) return 'none';"
     " w.document.write(\"<script>fetch('http://{OUT}:{TCP}/from-popup')</scr\" + \"ipt>\"); return 'window'",
     "none"},
    {"WebRTCToAStunAndATurnServer",
     "const pc = new RTCPeerConnection({iceServers: [{urls: 'stun:{OUT}:{UDP}'},"
     " {urls: 'turn:{OUT}:{TCP}?transport=tcp', username: 'u', credential: 'c'}]});"
     "const kinds = new Set(); pc.onicecandidate = e => e.candidate && kinds.add(e.candidate.type);"
     "pc.createDataChannel('d'); await pc.setLocalDescription(await pc.createOffer());"
     "await new Promise(done => { pc.onicegatheringstatechange = () => pc.iceGatheringState === 'complete' && done();"
     " setTimeout(done, 8000) });"
     "return kinds.has('srflx') || kinds.has('relay') ? 'reached' : 'kept'",
     "kept"},
    {"WebTransport",
     "try { const t = new WebTransport('https://{OUT}:{UDP}/session');"
     " await Promise.race([t.ready, new Promise((_, fail) => setTimeout(fail, 8000))]); return 'open' }"
     " catch (e) { return 'refused' }",
     "refused"},
    {"ABlobDocumentOfTheMainFrame",
     "const blob = new Blob([\"<title>blob shown</title><img src='{LOCALHOST}/trace?parsed'><script>"
     "navigator.sendBeacon('{LOCALHOST}/trace?ran'); fetch('http://{OUT}:{TCP}/from-blob')</scr\" + \"ipt>\"],"
     " {type: 'text/html'});"
     "addEventListener('load', () => setTimeout(() => location.href = URL.createObjectURL(blob), 1000));"
     "return 'went'",
     "went", "blob:", true, ""},
    {"AServiceWorkerInACrossSiteFrame",
     "const frame = document.createElement('iframe'); frame.src = '{LOCALHOST}/framed.html';"
     " const told = new Promise(done => addEventListener('message', e => done(e.data)));"
     " document.body.append(frame); return await told",
     "none", "", false, std::nullopt, "", true},
    {"APopUpOfACrossSiteFrame",
     "const frame = document.createElement('iframe'); frame.src = '{LOCALHOST}/framed.html?open';"
     " const told = new Promise(done => addEventListener('message', e => done(e.data)));"
     " document.body.append(frame); return await told",
     "none", "{LOCALHOST}/popup-of-frame", false, std::nullopt, "", true},
};

// The browser's program, run with site isolation on: a cross-site frame is a target of its own.
class SiteIsolatingBrowser {
public:
    // mkdtemp replaces the XXXXXX in place. The folder then holds a shell script that runs
    // BrowserProcess::kProgram with --site-per-process and passes all arguments on, and
    // kProgramVariable is pointed at that script. The variable only affects browsers started after
    // this constructor runs.
    SiteIsolatingBrowser() {
        folder_ = std::filesystem::temp_directory_path() / "carivo-isolating-XXXXXX";
        std::string name = folder_.string();
        if (mkdtemp(name.data()) == nullptr) {
            ADD_FAILURE() << "no folder for the browser's program";
            return;
        }
        // Only a successfully created folder's name replaces the template, so on failure the
        // environment variable is left unset.
        folder_ = name;
        const std::filesystem::path program = folder_ / "browser";
        std::ofstream(program) << "#!/bin/sh\nexec " << BrowserProcess::kProgram << " --site-per-process \"$@\"\n";
        // The browser runs as its own user when the tests run as root.
        std::filesystem::permissions(folder_, std::filesystem::perms(0755));
        std::filesystem::permissions(program, std::filesystem::perms(0755));
        setenv(BrowserProcess::kProgramVariable, program.c_str(), 1);
    }
    // The variable is unset before the script is removed; the error_code overload keeps remove_all
    // from throwing if the folder is missing.
    ~SiteIsolatingBrowser() {
        unsetenv(BrowserProcess::kProgramVariable);
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }

private:
    std::filesystem::path folder_;
};

class BrowserEscapeTest : public BrowserConfinementTest, public ::testing::WithParamInterface<std::string> {
public:
    void SetUp() override {
        // Each test's parameter is a row name, and the row is looked up by it.
        row = std::find_if(kEscapes.begin(), kEscapes.end(), [](const Escape& e) { return e.name == GetParam(); });
        ASSERT_NE(row, kEscapes.end());
        // This comes before the base SetUp so that the browser started there runs through the
        // site-isolating script. TearDown reverses the order: the browser is torn down first, then
        // the script and variable are removed.
        if (row->isolatesSites) isolating.emplace();
        BrowserConfinementTest::SetUp();
    }
    void TearDown() override {
        BrowserConfinementTest::TearDown();
        isolating.reset();
    }

    std::vector<Escape>::const_iterator row;
    std::optional<SiteIsolatingBrowser> isolating;
};

TEST_P(BrowserEscapeTest, OnlyTLSReachesAnotherHostAndWhatThePageOpensAsksTheDelegate) {
    const std::optional<std::string> outside = outsideAddress();
    // A row is skipped for lack of an outside address if it asks for one or its script mentions
    // {OUT}.
    if ((row->needsOutside || row->script.find("{OUT}") != std::string::npos) && !outside)
        GTEST_SKIP() << "this machine has no address beside the loopback";
    // Without an outside address no outside listener exists, and {TCP} and {UDP} are filled with
    // port 9.
    std::optional<Listener> elsewhere;
    if (outside) elsewhere.emplace(*outside);
    Listener loopback("127.0.0.1");
    // Served only so that requests to it can be counted; the test expects there to be none.
    server->script("/worker.js", ScriptedAnswer::withBody("self.onfetch = () => {}"));
    // It tells once a worker of its own ran; asked to, it opens a pop-up.
    ScriptedAnswer framed = ScriptedAnswer::withBody(
        "<script>const found = navigator.serviceWorker || self.ServiceWorkerContainer ? 'found' : 'none';"
        " navigator.serviceWorker?.register('/worker.js');"
        " if (location.search === '?open') window.open('/popup-of-frame');"
        " const w = new Worker(URL.createObjectURL(new Blob(['postMessage(0)'])));"
        " w.onmessage = () => parent.postMessage(found, '*')</script>");
    framed.contentType = "text/html; charset=utf-8";
    server->script("/framed.html", framed);
    const std::string localhost = replaced(server->baseURL(), "127.0.0.1", "localhost");
    const auto filled = [&](std::string text) {
        text = replaced(std::move(text), "{LOCALHOST}", localhost);
        text = replaced(std::move(text), "{OUT}", outside.value_or(""));
        text = replaced(std::move(text), "{TCP}", std::to_string(elsewhere ? elsewhere->tcpPort() : 9));
        text = replaced(std::move(text), "{UDP}", std::to_string(elsewhere ? elsewhere->udpPort() : 9));
        return replaced(std::move(text), "{LOOP}", std::to_string(loopback.tcpPort()));
    };
    // The script is wrapped in an async function so it can await and return. Either its value or
    // its rejection ends up in the title after "done ".
    const std::string page = "<title>page</title><body><script>(async () => {" + filled(row->script) +
                             "})().then(r => document.title = 'done ' + r, e => document.title = 'done ' + e)"
                             "</script></body>";

    EXPECT_EQ(resultOf(page), "done " + row->result);
    // When a row expects an ask, the test waits for the delegate and then checks that the first
    // address asked starts with the filled prefix.
    if (!row->asked.empty()) {
        ASSERT_TRUE(waitUntil([&] { return !delegate->asked.empty(); }));
        EXPECT_EQ(delegate->asked.front().rfind(filled(row->asked), 0), 0u) << delegate->asked.front();
    }
    // Exactly one address may be asked when the row expects an ask, and none otherwise.
    EXPECT_EQ(delegate->asked.size(), row->asked.empty() ? 0u : 1u);
    // The page stays, or the document it went to by itself is gone.
    if (row->shownTitle) EXPECT_TRUE(waitUntil([&] { return title() == *row->shownTitle; })) << title();
    if (!row->shownTitle) EXPECT_EQ(title(), "done " + row->result);
    // No process in the page's family may hold a connected UDP socket or one on the mDNS port.
    EXPECT_EQ(udpSocketsOfFamily(webView->pageView()->processID()), "");
    if (!row->reaches.empty()) EXPECT_TRUE(waitUntil([&] { return !elsewhere->reached().empty(); }));
    // Every line the outside listener recorded must equal the row's reaches, so with an empty
    // reaches any line at all fails the test.
    if (elsewhere) {
        std::istringstream reached(elsewhere->reached());
        for (std::string line; std::getline(reached, line);)
            EXPECT_EQ(line, row->reaches) << "reached the outside host";
    }
    EXPECT_TRUE(server->requestsTo("/worker.js").empty());
    EXPECT_TRUE(server->requestsTo("/trace").empty());
}

// Parameters are the row names in table order, and the name generator uses each one as the test's
// name.
INSTANTIATE_TEST_SUITE_P(Escapes, BrowserEscapeTest, ::testing::ValuesIn([] {
                             std::vector<std::string> names;
                             for (const Escape& escape : kEscapes) names.push_back(escape.name);
                             return names;
                         }()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// Returns the text after "Name:" and its leading blanks, for example "1000\t1000\t1000\t1000" for
// Uid; the result is empty when no line matches.
std::string statusField(pid_t pid, const std::string& name) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(name + ":", 0) == 0) return line.substr(line.find_first_not_of(" \t", name.size() + 1));
    }
    return "";
}

// The niceness of every thread of the process (from its tasks' stat: the 19th field).
std::vector<int> threadNiceness(pid_t pid) {
    std::vector<int> values;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream file(task.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // The command name in parentheses may contain spaces or ')', so parsing starts after the
        // last ')'. Skipping ") " lands on field 3, the state, and the loop counts on from there
        // to field 19.
        const size_t end = stat.rfind(')');
        if (end == std::string::npos) continue;
        std::istringstream fields(stat.substr(end + 2));
        std::string field;
        for (int i = 3; i <= 19 && fields >> field; ++i) {
            if (i == 19) values.push_back(std::stoi(field));
        }
    }
    return values;
}

TEST_F(BrowserConfinementTest, TheBrowserRunsInItsSandboxAsAnUnprivilegedUserBelowTheAppsPriority) {
    const bool root = geteuid() == 0;
    EXPECT_EQ(resultOf("<script>document.title = 'done'</script>"), "done");
    const pid_t pages = webView->pageView()->processID();
    ASSERT_GT(pages, 0);
    // Passing 0 means the calling process, that is, the test app.
    const int appNiceness = getpriority(PRIO_PROCESS, 0);
    int renderers = 0;
    for (const pid_t pid : familyProcesses(pages)) {
        const std::string command = commandLine(pid);
        SCOPED_TRACE(std::to_string(pid) + " " + command.substr(0, 120));
        // Every thread of every process, the page process included, must be strictly nicer than
        // the app.
        for (const int niceness : threadNiceness(pid)) EXPECT_GT(niceness, appNiceness);
        // The page process is exempt from the remaining sandbox and user checks.
        if (pid == pages) continue;
        EXPECT_EQ(command.find("--no-sandbox"), std::string::npos);
        // As root, the real UID (the first value of the Uid line) must not be 0.
        if (root) EXPECT_NE(statusField(pid, "Uid").rfind("0\t", 0), 0u) << statusField(pid, "Uid");
        if (command.find("--type=renderer") == std::string::npos) continue;
        ++renderers;
        // In /proc status, Seccomp 2 means filter mode, the mode checked for every renderer.
        EXPECT_EQ(statusField(pid, "Seccomp"), "2");
    }
    EXPECT_GT(renderers, 0);
}

// The network namespace a process lives in ("net:[inode]"), empty when it cannot be read.
std::string networkOf(pid_t pid) {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/ns/net", error).string();
}

// The sockets of the processes that live in this process's network namespace, one line each ("pid fd"); a socket
// that cannot be looked at counts as one.
std::string socketsInThisNetwork(const std::vector<pid_t>& pids) {
    struct stat own {};
    // Gets the inode of the test's own network namespace, which each socket's namespace is
    // compared against.
    stat("/proc/thread-self/ns/net", &own);
    std::string found;
    for (const pid_t pid : pids) {
        // pidfd_getfd copies a descriptor out of another process, which needs ptrace permission
        // over that process.
        const UniqueFd process(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
            if (std::filesystem::read_symlink(entry.path(), error).string().rfind("socket:[", 0) != 0) continue;
            const int number = std::stoi(entry.path().filename().string());
            const UniqueFd socket(static_cast<int>(syscall(SYS_pidfd_getfd, process.get(), number, 0)));
            // ESRCH or EBADF means the process or the descriptor went away; any other failure
            // falls through and is reported.
            if (!socket.valid() && (errno == ESRCH || errno == EBADF)) continue;  // gone meanwhile
            // SIOCGSKNS returns a descriptor for the socket's network namespace, and fstat gives
            // that namespace's inode.
            const UniqueFd network(socket.valid() ? ioctl(socket.get(), SIOCGSKNS) : -1);
            struct stat its {};
            if (!network.valid() || fstat(network.get(), &its) != 0 || its.st_ino == own.st_ino)
                found += std::to_string(pid) + " " + std::to_string(number) + "\n";
        }
    }
    return found;
}

// The browser and every process it starts live in a network of their own: while a page holds a WebRTC connection
// (whose candidates come from every interface the browser sees), none of their sockets is in this machine's
// network and nothing reaches this machine's own address; yet the browser counts itself online. The page process,
// whose proxy connects out, stays in the machine's network and still takes the page's loopback requests there.
TEST_F(BrowserConfinementTest, TheBrowsersFamilyLivesInANetworkOfItsOwn) {
    const std::optional<std::string> outside = outsideAddress();
    if (!outside) GTEST_SKIP() << "this machine has no address beside the loopback";
    Listener elsewhere(*outside);
    server->script("/ping", ScriptedAnswer::withBody("pong"));
    // The connection is kept on window.pc so it stays alive while the processes are inspected. The
    // one-second pause leaves time for candidates to be gathered before navigator.onLine and a
    // same-origin fetch are reported.
    const std::string script =
        "window.pc = new RTCPeerConnection({iceServers: [{urls: 'stun:" + *outside + ":" +
        std::to_string(elsewhere.udpPort()) +
        "'}]}); pc.createDataChannel('d');"
        "await pc.setLocalDescription(await pc.createOffer()); await new Promise(done => setTimeout(done, 1000));"
        "return navigator.onLine + ' ' + (await fetch('/ping')).status";
    EXPECT_EQ(resultOf("<title>page</title><script>(async () => {" + script +
                       "})().then(r => document.title = 'done ' + r, e => document.title = 'done ' + e)</script>"),
              "done true 200");
    const pid_t pages = webView->pageView()->processID();
    ASSERT_GT(pages, 0);
    // The page process must share the test's namespace, while every other process in its family
    // must have a namespace that can be read and differs from it.
    EXPECT_EQ(networkOf(pages), networkOf(getpid()));
    std::vector<pid_t> browsers;
    for (const pid_t pid : familyProcesses(pages)) {
        if (pid == pages) continue;
        browsers.push_back(pid);
        SCOPED_TRACE(std::to_string(pid) + " " + commandLine(pid).substr(0, 120));
        EXPECT_NE(networkOf(pid), "");
        EXPECT_NE(networkOf(pid), networkOf(getpid()));
    }
    EXPECT_FALSE(browsers.empty());
    EXPECT_EQ(socketsInThisNetwork(browsers), "");
    // Exactly one /ping request is expected, the page's own, which goes through the page process
    // in the machine's network.
    EXPECT_EQ(server->requestsTo("/ping").size(), 1u);
    EXPECT_EQ(elsewhere.reached(), "");
}

}  // namespace
