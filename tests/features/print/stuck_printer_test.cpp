// A printer that stops taking bytes in the middle of a job: the port gives up once,
// after its time limit, and the rest of the job ends at once instead of waiting again.
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "features/print/census.h"
#include "features/print/chart_print.h"
#include "kit/gx_library.h"
#include "kit/input_state.h"
#include "kit/printer_port.h"
#include "print_fixture.h"

namespace printtest {
namespace {

TEST_F(Print, AStuckPrinterEndsTheJobAfterOneTimeOut)
{
    ASSERT_EQ(GXOPENLIB(&pavlom_lib, PAVLOM_RUN_DIR "/pavlom.gxl"), 0);
    write_text(out_dir / "pavlompt.cfg", "T?PCL?1,8.5,11,300,8\nII 0,2,0,\x1b"
                                         "E\n"
                                         "GI 300,7,0,\x1b*t300R\nGL 0,3,1,\x1b*baW\n");
    std::string dir = "C:" + out_dir.string() + "/";
    for (char &c : dir)
        if (c == '/')
            c = '\\';
    char start[PATH_CHARS];
    std::snprintf(start, sizeof start, "%s", dir.c_str());
    files_here = start;
    // A pipe whose reader never reads: it fills up after 64 KB.
    const std::string fifo = (out_dir / "printer-1.prn").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    printer_set_timeout_ms(200);
    // The resolution dialog: the first resolution; then OK on the message.
    script("key 1\nkey Enter\nwait 3000\nkey Enter\n");

    chart_filled(40, 40, 3);
    Find_all_symbols(start_col, end_col, start_row, end_row);
    Square_width = 40;
    Square_height = 40;
    start_printing_i = start_col;
    end_printing_i = end_col;
    start_printing_j = start_row;
    end_printing_j = end_row;
    const auto t0 = std::chrono::steady_clock::now();
    Print_Chart(200);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
            .count();
    // 300 bytes a row and some 480 rows would be 140 KB; the job stopped at the pipe's
    // 64 KB after a single wait of 200 ms (a wait per remaining row would take minutes;
    // the bound is loose so that a busy machine cannot fail it).
    EXPECT_LT(ms, 15000);
    long got = 0;
    char buf[4096];
    for (ssize_t n; (n = read(reader, buf, sizeof buf)) > 0;)
        got += n;
    EXPECT_LE(got, 70 * 1024);
    EXPECT_GT(got, 0);
    close(reader);
    printer_set_timeout_ms(30000);
    printer_close_all();
    GXCLOSELIB(&pavlom_lib);
    files_here = nullptr;
}

}  // namespace
}  // namespace printtest
