// In the browser nobody reads stderr: the reason goes into the page, where the
// game would have been, and to the console for whoever looks there.
#include "platform/failure_report.hpp"

#include <emscripten.h>

// index.html defines trullevippFailed; a page without it still gets the
// console line. The body is JavaScript, which clang-format would mangle.
// clang-format off
EM_JS(void, show_failure_in_page, (const char* reason), {
    const text = UTF8ToString(reason);
    console.error("trullevipp: " + text);
    if (typeof trullevippFailed === "function") {
        trullevippFailed(text);
    }
});
// clang-format on

void report_failure(const char* reason) { show_failure_in_page(reason); }
