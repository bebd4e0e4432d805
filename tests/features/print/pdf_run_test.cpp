// The PDF destinations of the running program: `pavlom chart` on the command line, the
// print dialog's PDF file (the same bytes as the command line's), and the system
// printer: a CUPS scheduler of the test's own with a cups-pdf queue, printed to from the
// headless program, and the PDF the queue wrote found in its folder.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/headless_run.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct CLI {
    int status = -1;
    std::string out, err;
};

// pavlom with args, run in dir; env is put before the command.
CLI run_cli(const fs::path &dir, const std::string &args, const std::string &env = "")
{
    const std::string cmd = "cd '" + dir.string() + "' && " + env + " timeout 120 '" +
                            PAVLOM_BINARY + "' " + args + " >cli.out 2>cli.err";
    const int rc = std::system(cmd.c_str());
    CLI r;
    if (rc != -1 && WIFEXITED(rc))
        r.status = WEXITSTATUS(rc);
    r.out = slurp(dir / "cli.out");
    r.err = slurp(dir / "cli.err");
    return r;
}

int page_count(const fs::path &pdf)
{
    FILE *p = popen(("pdfinfo '" + pdf.string() + "' 2>/dev/null").c_str(), "r");
    if (!p)
        return -1;
    std::string info;
    char buf[1024];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        info.append(buf, n);
    pclose(p);
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

class PdfRun : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dir = headless::make_start_dir("pdf", true);
        // 90 x 70 stitches of six colours in bands, so the chart spans two pages across.
        std::vector<int> palette = {250, 250, 250, 200, 30,  30, 30, 160, 40,
                                    20,  40,  200, 240, 200, 0,  90, 40,  120};
        std::vector<int> cells;
        for (int y = 0; y < 70; y++)
            for (int x = 0; x < 90; x++)
                cells.push_back(((x / 15) + (y / 20)) % 6);
        ASSERT_EQ(headless::write_pillow_gif(dir / "photo.gif", 90, 70, palette, cells), 0);
        // the same picture as a PNG photograph, which goes through the picture import
        ASSERT_EQ(std::system(("/usr/bin/python3 -c \"from PIL import Image; Image.open('" +
                               (dir / "photo.gif").string() + "').convert('RGB').save('" +
                               (dir / "photo.png").string() + "')\"")
                                  .c_str()),
                  0);
    }
    void TearDown() override
    {
        // Kept when the test failed, to look at.
        if (!HasFailure())
            fs::remove_all(dir);
    }

    fs::path dir;
};

TEST_F(PdfRun, TheCommandLineAnswersWithAClearStatus)
{
    const struct {
        const char *args;
        int status;
        const char *says;
        const char *why;
    } cases[] = {
        {"chart photo.gif --pdf out.pdf --colours 8 --dither floyd --fabric 14 --strands 2", 0,
         "wrote out.pdf", "a whole run"},
        {"chart photo.gif --pdf out.pdf --width 45 --save small.pav", 0, "45 x 35 stitches",
         "rescaled and saved"},
        {"chart photo.png --pdf out.pdf --width 60", 0, "60 x 47 stitches",
         "a photograph opened at the width asked"},
        {"chart photo.png --pdf out.pdf", 0, "90 x 70 stitches", "a photograph at its own size"},
        {"chart photo.gif --pdf out.pdf --colours 16 --dither flosses", 0, "wrote out.pdf",
         "reduced to the closest flosses"},
        {"chart photo.gif --pdf out.pdf --colours 16 --dither flosses-fs", 0, "wrote out.pdf",
         "the closest flosses, diffused"},
        {"chart missing.gif --pdf out.pdf", 1, "cannot open", "no such picture"},
        {"chart photo.gif --pdf no/such/folder/out.pdf", 1, "cannot write", "no such folder"},
        {"chart photo.gif --pdf out.pdf --dither sideways", 2, "unknown --dither", "bad option"},
        {"chart photo.gif --pdf out.pdf --colours 50", 2, "8, 16, 32, 64 or 128", "bad count"},
        {"chart photo.gif", 2, "--pdf", "nothing to write"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        fs::remove(dir / "out.pdf");
        const CLI r = run_cli(dir, c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << r.out << r.err;
        EXPECT_EQ(fs::exists(dir / "out.pdf"), c.status == 0);
        if (c.status == 2) {
            EXPECT_NE(r.err.find("Usage: pavlom chart"), std::string::npos);
        }
    }
    // The saved chart file opens again as the same chart.
    ASSERT_TRUE(fs::exists(dir / "small.pav"));
    const CLI again = run_cli(dir, "chart small.pav --pdf again.pdf");
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("45 x 35 stitches"), std::string::npos) << again.out;
    EXPECT_GT(page_count(dir / "again.pdf"), 2);
}

// The keys that write the whole chart through the print dialog as a PDF file in the
// print directory (PAVPRT\PHOTO.PDF), after opening photo.gif (whose colour 0 stays the
// fabric, as the command line leaves it).
const std::string open_photo = "key Alt-G\nkey F\ntype photo.gif\nkey Enter\nkey Esc\n";

TEST_F(PdfRun, TheDialogWritesTheSamePdfAsTheCommandLine)
{
    const auto r =
        headless::run(dir, open_photo + "key Alt-W\nshot destinations\nkey F\nkey Enter\n"
                                        "shot options\nkey Enter\nkey Enter\nshot written\n");
    ASSERT_EQ(r.status, 0);
    const fs::path dialog_pdf = dir / "PAVPRT" / "PHOTO.PDF";
    ASSERT_TRUE(fs::exists(dialog_pdf));
    const CLI cli = run_cli(dir, "chart photo.gif --pdf cli.pdf");
    ASSERT_EQ(cli.status, 0) << cli.err;
    const std::string a = slurp(dialog_pdf), b = slurp(dir / "cli.pdf");
    EXPECT_GT(a.size(), 1000u);
    EXPECT_TRUE(a == b) << "dialog " << a.size() << " bytes, command line " << b.size();
}

TEST_F(PdfRun, WithoutASchedulerThePrintDialogOffersNoQueue)
{
    // S would tick the system printer; with no queue it has no box, so nothing changes,
    // while F ticks the PDF file.
    std::ofstream(dir / "script.txt") << open_photo
                                      << "key Alt-W\nshot before\nkey S\nshot after_s\nkey F\n"
                                         "shot after_f\nkey Esc\n";
    const std::string cmd = "cd '" + dir.string() + "' && CUPS_SERVER='" + dir.string() +
                            "/no-such.sock' timeout 120 '" + PAVLOM_BINARY +
                            "' --headless --script=script.txt --out=out >out/stdout.txt 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string before = slurp(dir / "out" / "before.png");
    ASSERT_FALSE(before.empty());
    EXPECT_TRUE(slurp(dir / "out" / "after_s.png") == before);
    EXPECT_FALSE(slurp(dir / "out" / "after_f.png") == before);
}

// A CUPS scheduler of the test's own; needs root, cupsd and the cups-pdf backend.
class CupsQueue : public PdfRun {
  protected:
    void SetUp() override
    {
        if (geteuid() != 0 || !fs::exists("/usr/sbin/cupsd") ||
            !fs::exists("/usr/lib/cups/backend/cups-pdf") ||
            !fs::exists("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"))
            GTEST_SKIP() << "needs root, cupsd and printer-driver-cups-pdf";
        PdfRun::SetUp();
        box = fs::temp_directory_path() / headless::short_name("CU");
        fs::remove_all(box);
        const std::string cmd = "'" PAVLOM_SOURCE_DIR
                                "/tests/features/print/cups_sandbox.sh' start '" +
                                box.string() + "' >'" + dir.string() + "/sandbox.txt' 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << slurp(dir / "sandbox.txt");
        started = true;
    }
    void TearDown() override
    {
        if (started) {
            std::system(("'" PAVLOM_SOURCE_DIR "/tests/features/print/cups_sandbox.sh' stop '" +
                         box.string() + "'")
                            .c_str());
            fs::remove_all(box);
        }
        if (!dir.empty())
            PdfRun::TearDown();
    }

    fs::path box;
    bool started = false;
};

TEST_F(CupsQueue, TheProgramPrintsOnAQueueAndTheQueueWritesThePdf)
{
    std::ofstream(dir / "script.txt")
        << open_photo << "key Alt-W\nshot destinations\nkey S\nkey Enter\nshot queues\n"
        << "key Enter\nshot sent\nstate sent\nkey Enter\n";
    const std::string cmd = "cd '" + dir.string() + "' && CUPS_SERVER='" + box.string() +
                            "/cups.sock' timeout 120 '" + PAVLOM_BINARY +
                            "' --headless --script=script.txt --out=out >out/stdout.txt 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const CLI cli = run_cli(dir, "chart photo.gif --pdf cli.pdf");
    ASSERT_EQ(cli.status, 0);
    // cups-pdf writes the job into the queue's folder once the filters have run.
    fs::path found;
    for (int k = 0; k < 600 && found.empty(); k++) {
        for (const auto &e : fs::directory_iterator(box / "pdf"))
            if (e.path().extension() == ".pdf" && page_count(e.path()) > 0)
                found = e.path();
        if (found.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(found.empty()) << "no PDF from the queue";
    EXPECT_EQ(page_count(found), page_count(dir / "cli.pdf"));
}

}  // namespace
