// The printer ports: headless output files, the spool file a port falls back to, and a
// printer that stops taking bytes.
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "kit/backend.h"
#include "kit/dos_files.h"
#include "kit/input_state.h"
#include "kit/printer_port.h"
#include "support/kit_test_files.h"

// Sends bytes one by one through bios_printer and compares them with the file behind the port.
// Function 0 prints a byte, 1 initialises the port and 2 asks for its status; print_all hands back
// the status of the last byte only. The headless tests read printer files in an output folder,
// while the spool fixture starts the other backend and points the ports at a scratch folder. Where
// a test reads a file back, printer_close_all comes first, so that the job is complete on disk.
static int print_all(const std::string &bytes, int port)
{
    int status = 0;
    for (unsigned char c : bytes)
        status = bios_printer(0, c, port);
    return status;
}

// Built by appending because the first byte is zero, which would end a string made from a plain C
// literal.
static std::string every_byte()
{
    std::string s;
    for (int i = 0; i < 256; i++)
        s += char(i);
    return s;
}

TEST(PrinterHeadless, BytesGoToTheOutputFolderExactly)
{
    const std::string dir = kittest::temp_dir("kit_printer");
    ASSERT_EQ(kit_headless_begin("", dir.c_str()), 0);
    EXPECT_EQ(bios_printer(1, 0, 0), PRN_SELECTED | PRN_NOT_BUSY);
    EXPECT_EQ(bios_printer(2, 0, 0), PRN_SELECTED | PRN_NOT_BUSY);
    // Escape, zero and line end bytes are all in the job, so any translation or early stop would
    // show in the comparison.
    const std::string job = "\x1b@" + every_byte() + "\r\n\x0c";
    EXPECT_EQ(print_all(job, 0), PRN_SELECTED | PRN_NOT_BUSY);
    // Ports count from 0 and file names from 1, so port 1 writes printer-2.prn.
    print_all("second port", 1);
    printer_close_all();
    EXPECT_EQ(kittest::read_file(dir + "/printer-1.prn"), job);
    EXPECT_EQ(kittest::read_file(dir + "/printer-2.prn"), "second port");

    print_all("more", 0);  // a second job of the same run adds to the file
    printer_close_all();
    EXPECT_EQ(kittest::read_file(dir + "/printer-1.prn"), job + "more");

    ASSERT_EQ(kit_headless_begin("", dir.c_str()), 0);  // a new run starts it empty
    print_all("new", 0);
    printer_close_all();
    EXPECT_EQ(kittest::read_file(dir + "/printer-1.prn"), "new");
}

TEST(PrinterHeadless, ALongJobIsWrittenWhole)
{
    const std::string dir = kittest::temp_dir("kit_printer");
    ASSERT_EQ(kit_headless_begin("", dir.c_str()), 0);
    std::string job;
    // Seven is odd, so the pattern goes through all 256 values before it repeats; a lost or
    // doubled block is likely to shift it visibly.
    for (int i = 0; i < 40000; i++)
        job += char((i * 7) & 255);
    print_all(job, 2);
    printer_close_all();
    EXPECT_EQ(kittest::read_file(dir + "/printer-3.prn"), job);
}

TEST(PrinterPorts, PortsOutsideTheRangeFail)
{
    ASSERT_EQ(kit_headless_begin("", "."), 0);
    EXPECT_EQ(bios_printer(2, 0, -1) & PRN_NOT_BUSY, 0);
    EXPECT_EQ(bios_printer(2, 0, 4) & PRN_NOT_BUSY, 0);
}

// The window backend, without a window: the ports' real destinations.
class PrinterSpool : public testing::Test {
  protected:
    // A writable printer device would receive the test bytes on paper, so the test is skipped
    // before any port is set up.
    void SetUp() override
    {
        for (const char *dev : {"/dev/usb/lp0", "/dev/lp0"})
            if (access(dev, W_OK) == 0)
                GTEST_SKIP() << dev << " is a real printer here";
        // An 8.3 name of capitals and digits: DOS paths name it exactly, without an
        // alias that another test's folder could take over.
        dir = testing::TempDir() + "KP" + std::to_string(getpid() % 1000000);
        std::filesystem::remove_all(dir);
        ASSERT_TRUE(std::filesystem::create_directory(dir));
        char a0[] = "pavlom";
        char *argv[] = {a0, nullptr};
        ASSERT_EQ(kit_start(1, argv), 0);
        char dos[DOS_MAXPATH];
        // The printer code takes a DOS path, so the host folder is converted first.
        ASSERT_EQ(dos_from_host_path(dir.c_str(), dos, sizeof dos), 0);
        printer_set_directory(dos);
    }
    // The ports are closed while their folder still exists. The timeout and directory outlive the
    // fixture, so they are set again here, or a later test in this process would inherit them.
    void TearDown() override
    {
        printer_close_all();
        printer_set_timeout_ms(30000);
        printer_set_directory("");
        kit_headless_begin("", ".");
        std::filesystem::remove_all(dir);
    }
    std::string dir;
};

TEST_F(PrinterSpool, AJobIsAppendedToTheSpoolFile)
{
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // port opens the file.
    std::ofstream(dir + "/LPT1.PRN") << "earlier job\n";
    EXPECT_EQ(print_all("ESC E" + every_byte(), 0), PRN_SELECTED | PRN_NOT_BUSY);
    printer_close_all();
    EXPECT_EQ(kittest::read_file(dir + "/LPT1.PRN"), "earlier job\nESC E" + every_byte());
}

TEST_F(PrinterSpool, AStuckPrinterTimesOutInsteadOfHanging)
{
    const std::string fifo = dir + "/LPT1.PRN";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A pipe needs a reader before a non-blocking writer can open it, and O_NONBLOCK lets this
    // open return although no writer exists yet.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // never reads
    ASSERT_GE(reader, 0);
    printer_set_timeout_ms(200);
    const auto start = std::chrono::steady_clock::now();
    int status = PRN_NOT_BUSY;
    // The limit of 1,048,576 bytes ends the loop even if no timeout is ever reported.
    for (int i = 0; i < 1 << 20 && !(status & PRN_TIMEOUT); i++)
        status = bios_printer(0, 'x', 0);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(status & PRN_TIMEOUT);
    EXPECT_LT(took, std::chrono::seconds(15));  // one 200 ms wait, not one per byte
    EXPECT_EQ(bios_printer(2, 0, 0) & (PRN_NOT_BUSY | PRN_TIMEOUT), PRN_TIMEOUT)
        << "the port stays failed, so the job can end";
    EXPECT_EQ(bios_printer(0, 'y', 0) & PRN_NOT_BUSY, 0);
    char drain[65536];
    // Emptying the pipe makes room again; the non-blocking read ends the loop once nothing is
    // left.
    while (read(reader, drain, sizeof drain) > 0) {
    }
    EXPECT_EQ(bios_printer(1, 0, 0), PRN_SELECTED | PRN_NOT_BUSY) << "initialising clears it";
    close(reader);
}
