// Times whole processes from their start to their first window mapped on the X server of
// $DISPLAY, two programs in alternating runs, and prints the ratio of their medians:
//
//   first_window_timer RUNS LABEL -- PROGRAM [ARGS...] -- BASELINE [ARGS...]
//
// Each program starts in the current folder with the environment as it is and is killed once
// its first top-level window is mapped.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A round trip to the server, so that the event mask is in force before the program starts.
void waitForServer(xcb_connection_t* connection) {
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

using Clock = std::chrono::steady_clock;

constexpr auto kTimeLimit = std::chrono::seconds(20);

// A connection to the X server of $DISPLAY that hears of every window mapped on its screen. It is
// kept for all runs: a server resets when its last client leaves, and refuses clients meanwhile.
xcb_connection_t* watchTheScreen() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "first_window_timer: cannot reach the X server of $DISPLAY\n");
        std::exit(2);
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &events);
    waitForServer(connection);
    return connection;
}

// Milliseconds from the fork to the first MapNotify of a window that is not a pop-up; negative
// when the program ends or the time limit passes first.
double timeToFirstWindow(xcb_connection_t* connection, char* const* command) {
    waitForServer(connection);
    while (xcb_generic_event_t* stale = xcb_poll_for_event(connection)) {
        std::free(stale);  // from the run before
    }
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(command[0], command);
        std::perror(command[0]);
        _exit(127);
    }
    double elapsed = -1;
    while (Clock::now() - start < kTimeLimit) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection);
        if (event == nullptr) {
            if (waitpid(child, nullptr, WNOHANG) == child) {
                return -1;
            }
            usleep(200);
            continue;
        }
        const bool mapped = (event->response_type & 0x7F) == XCB_MAP_NOTIFY &&
                            !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect;
        std::free(event);
        if (mapped) {
            elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return elapsed;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6 || std::strcmp(argv[3], "--") != 0) {
        std::fprintf(stderr,
                     "usage: first_window_timer RUNS LABEL -- PROGRAM [ARGS...] -- BASELINE "
                     "[ARGS...]\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const std::string label = argv[2];
    std::vector<char*> program(argv + 4, argv + argc);
    const auto separator = std::find_if(program.begin(), program.end(), [](const char* word) {
        return std::strcmp(word, "--") == 0;
    });
    if (runs < 1 || separator == program.end() || separator + 1 == program.end()) {
        std::fprintf(stderr, "first_window_timer: RUNS must be positive and both programs named\n");
        return 2;
    }
    std::vector<char*> baseline(separator + 1, program.end());
    program.erase(separator, program.end());
    program.push_back(nullptr);
    baseline.push_back(nullptr);

    std::vector<double> programTimes;
    std::vector<double> baselineTimes;
    xcb_connection_t* connection = watchTheScreen();
    timeToFirstWindow(connection, baseline.data());  // warms the file cache for both
    timeToFirstWindow(connection, program.data());
    for (int run = 0; run < runs; ++run) {
        const double programTime = timeToFirstWindow(connection, program.data());
        const double baselineTime = timeToFirstWindow(connection, baseline.data());
        if (programTime < 0 || baselineTime < 0) {
            std::fprintf(stderr, "first_window_timer: a program showed no window\n");
            return 1;
        }
        programTimes.push_back(programTime);
        baselineTimes.push_back(baselineTime);
    }
    xcb_disconnect(connection);
    const double programMedian = median(programTimes);
    const double baselineMedian = median(baselineTimes);
    std::printf("%s: %.2f (medians %.1f ms and %.1f ms over %d alternating runs each)\n",
                label.c_str(), programMedian / baselineMedian, programMedian, baselineMedian, runs);
    return 0;
}
