// Start-up of the program as a user starts it: the keldara program of this build (bin/keldara
// beside the bench folder, every module of bin loaded) exec'd on a virtual X server (Xvfb), from
// the exec to its main window mapped with its first paint on the screen, polled through the X
// server about every half millisecond; beside it a bare Qt 6 main window (this program started
// again with --bare) measured the same way. The program's settings are warm: a first run, not
// counted, fills the run's own home folder. Runs alternate between the two; medians and spreads.
// The window counts as painted when the square at its top left corner holds anything but the
// server's black. Prints figures; nothing is asserted.
//
//   bench_startup_exec [runs] [program]
// Without Xvfb the benchmark says so and measures nothing (the offscreen platform shows no window
// another process could see).
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenuBar>

#include "BenchRun.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

const char* const kBareTitle = "bare Qt main window";

// The bare program: a main window of the size the program's first run takes, a menu bar, a label
int BareChild(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QString::fromLatin1(kBareTitle));
    w.menuBar()->addMenu(QStringLiteral("&File"));
    w.setCentralWidget(new QLabel(QStringLiteral("bare")));
    w.resize(1024, 768);
    w.show();
    return app.exec();
}

// The X server's view of the windows
class TXServer {
public:
    explicit TXServer(const QByteArray& display) {
        m_c = xcb_connect(display.constData(), nullptr);
        if (xcb_connection_has_error(m_c)) return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        m_pidAtom = Atom("_NET_WM_PID");
    }
    ~TXServer() {
        if (m_c) xcb_disconnect(m_c);
    }
    bool Ok() const { return m_c && !xcb_connection_has_error(m_c); }

    // Whether a top-level window of process `pid` whose name begins with `title` is mapped and
    // painted
    bool PaintedWindowOf(pid_t pid, const QByteArray& title) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_c, xcb_query_tree(m_c, m_root), nullptr);
        if (!tree) return false;
        const int n = xcb_query_tree_children_length(tree);
        const xcb_window_t* children = xcb_query_tree_children(tree);
        std::vector<xcb_get_window_attributes_cookie_t> attrs;
        std::vector<xcb_get_property_cookie_t> pids, names;
        for (int i = 0; i < n; ++i) {
            attrs.push_back(xcb_get_window_attributes(m_c, children[i]));
            pids.push_back(xcb_get_property(m_c, 0, children[i], m_pidAtom, XCB_ATOM_CARDINAL, 0, 1));
            names.push_back(xcb_get_property(m_c, 0, children[i], XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 64));
        }
        bool found = false;
        for (int i = 0; i < n; ++i) {
            xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(m_c, attrs[size_t(i)], nullptr);
            xcb_get_property_reply_t* p = xcb_get_property_reply(m_c, pids[size_t(i)], nullptr);
            xcb_get_property_reply_t* t = xcb_get_property_reply(m_c, names[size_t(i)], nullptr);
            const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
            const bool ours = p && xcb_get_property_value_length(p) == 4 &&
                              *static_cast<const uint32_t*>(xcb_get_property_value(p)) == uint32_t(pid);
            const bool named = t && QByteArray(static_cast<const char*>(xcb_get_property_value(t)), xcb_get_property_value_length(t))
                                        .startsWith(title);
            if (!found && viewable && ours && named) found = Painted(children[i]);
            std::free(a);
            std::free(p);
            std::free(t);
        }
        std::free(tree);
        return found;
    }

private:
    xcb_atom_t Atom(const char* name) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = r ? r->atom : XCB_ATOM_NONE;
        std::free(r);
        return atom;
    }
    bool Painted(xcb_window_t w) {
        xcb_get_image_reply_t* image =
            xcb_get_image_reply(m_c, xcb_get_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 2, 2, 24, 16, ~0u), nullptr);
        if (!image) return false;
        const uint8_t* data = xcb_get_image_data(image);
        const int length = xcb_get_image_data_length(image);
        bool painted = false;
        for (int i = 0; i < length && !painted; ++i) painted = data[i] != 0;
        std::free(image);
        return painted;
    }

    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pidAtom = XCB_ATOM_NONE;
};

// One run: the program started with `args` in `env`, the milliseconds until its window named
// `title` was painted (-1 when it did not come within 60 s); then it is asked to end (SIGTERM,
// which the program answers by closing its main window) and waited for
double Run(TXServer& x, const QByteArray& program, const QList<QByteArray>& args, const QList<QByteArray>& env, const QByteArray& title) {
    std::vector<char*> argv{const_cast<char*>(program.constData())};
    for (const QByteArray& a : args) argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const QByteArray& e : env) envp.push_back(const_cast<char*>(e.constData()));
    envp.push_back(nullptr);
    pid_t pid = 0;
    const Clock::time_point t0 = Clock::now();
    if (posix_spawn(&pid, program.constData(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    double ms = -1;
    while (MsSince(t0) < 60000) {
        if (x.PaintedWindowOf(pid, title)) {
            ms = MsSince(t0);
            break;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return -1;  // it ended without a window
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    kill(pid, SIGTERM);
    int status = 0;
    const Clock::time_point asked = Clock::now();
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (MsSince(asked) > 20000) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return ms;
}

// A free display number for the virtual server
int FreeDisplay() {
    for (int n = 91; n < 200; ++n)
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) && !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return n;
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--bare") == 0) return BareChild(argc, argv);
    QCoreApplication app(argc, argv);
    const int runs = int(std::max(1L, klrbench::CountArg(argc, argv, 1, 7)));
    const QString program = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                     : QFileInfo(QCoreApplication::applicationDirPath() + "/../bin/keldara").absoluteFilePath();
    std::printf("bench_startup_exec (%s build): %s, exec to the painted main window, %d runs each\n", KLR_BENCH_BUILD_TYPE,
                qPrintable(program), runs);
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        std::printf("  no Xvfb here: nothing measured (the offscreen platform shows no window another program sees)\n");
        return 0;
    }
    if (!QFileInfo(program).isExecutable()) {
        std::fprintf(stderr, "bench_startup_exec: %s is not there (build the program and its modules)\n", qPrintable(program));
        return 1;
    }
    const int display = FreeDisplay();
    const QByteArray displayName = ":" + QByteArray::number(display);
    const QByteArray xvfbPath = xvfb.toLocal8Bit();
    pid_t server = 0;
    {
        const QByteArray screenArg = "1280x1024x24";
        char* sargv[] = {const_cast<char*>(xvfbPath.constData()), const_cast<char*>(displayName.constData()), const_cast<char*>("-screen"),
                         const_cast<char*>("0"), const_cast<char*>(screenArg.constData()), const_cast<char*>("-br"),
                         const_cast<char*>("-nolisten"), const_cast<char*>("tcp"), nullptr};
        if (posix_spawn(&server, xvfbPath.constData(), nullptr, nullptr, sargv, environ) != 0) {
            std::fprintf(stderr, "bench_startup_exec: Xvfb did not start\n");
            return 1;
        }
    }
    int rc = 0;
    {
        std::unique_ptr<TXServer> x;
        for (int i = 0; i < 200 && !(x && x->Ok()); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            x = std::make_unique<TXServer>(displayName);
        }
        if (!x || !x->Ok()) {
            std::fprintf(stderr, "bench_startup_exec: cannot reach Xvfb on %s\n", displayName.constData());
            rc = 1;
        } else {
            QTemporaryDir home;
            // Everything of the caller's but the display, the platform and the program's home
            QList<QByteArray> env;
            for (char** e = environ; *e; ++e) {
                const QByteArray v(*e);
                if (!v.startsWith("DISPLAY=") && !v.startsWith("QT_QPA_PLATFORM=") && !v.startsWith("KELDARA_HOME=") &&
                    !v.startsWith("KELDARA_PLUGIN_DIR=") && !v.startsWith("WAYLAND_DISPLAY="))
                    env << v;
            }
            env << "DISPLAY=" + displayName << "QT_QPA_PLATFORM=xcb" << "KELDARA_HOME=" + home.path().toLocal8Bit();
            const QByteArray keldara = program.toLocal8Bit(), self = QCoreApplication::applicationFilePath().toLocal8Bit();
            const QByteArray title("Keldara");
            // the first run fills the home folder and is not counted; another warms the caches
            const double first = Run(*x, keldara, {}, env, title);
            Run(*x, self, {"--bare"}, env, kBareTitle);
            std::printf("  first run of the program (its first-run steps, not counted): %.1f ms\n", first);
            klrbench::TSamples ours, bare, ratios;
            for (int r = 0; r < runs; ++r) {
                const bool bareFirst = r % 2 == 1;
                double b = bareFirst ? Run(*x, self, {"--bare"}, env, kBareTitle) : 0;
                const double k = Run(*x, keldara, {}, env, title);
                if (!bareFirst) b = Run(*x, self, {"--bare"}, env, kBareTitle);
                std::printf("  run %d: keldara %7.1f ms   bare Qt %7.1f ms\n", r + 1, k, b);
                if (k > 0) ours.Add(k);
                if (b > 0) bare.Add(b);
                if (k > 0 && b > 0) ratios.Add(k / b);
            }
            const double ratio = bare.Median() > 0 ? ours.Median() / bare.Median() : 0;
            std::printf("  keldara: median %s ms\n", ours.Text(1).constData());
            std::printf("  bare Qt main window: median %s ms\n", bare.Text(1).constData());
            std::printf("  aim: keldara %.1f ms = %.2f x bare Qt %.1f ms (aim 1.20 x: %s); ratio per run %s\n", ours.Median(), ratio,
                        bare.Median(), ratio > 0 && ratio <= 1.2 ? "met" : "not met", ratios.Text().constData());
            if (ours.IsEmpty() || bare.IsEmpty()) rc = 1;
        }
    }
    kill(server, SIGTERM);
    int status = 0;
    waitpid(server, &status, 0);
    return rc;
}
