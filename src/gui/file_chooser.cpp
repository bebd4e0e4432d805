// gui/file_chooser.cpp — the file chooser and its helpers. One listing pass lists
// spec's folder and runs the dialog loop until the user picks something; a directory
// or a drive starts the next pass there, anything else ends the chooser.
#include "gui/file_chooser.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gui/button.h"
#include "gui/dialog_loop.h"
#include "gui/dialogs.h"
#include "gui/editfield.h"
#include "gui/gui_state.h"
#include "gui/list.h"
#include "gui/scrollbar.h"
#include "gui/text.h"
#include "gui/window.h"
#include "kit/dos_files.h"

namespace {

struct FreeDeleter {
    void operator()(char *p) const { std::free(p); }
};
using EntryTable = std::unique_ptr<char, FreeDeleter>;

constexpr int SPEC_SHOWN_CHARS = 35;  // the pattern field shows the path's tail

// Picture extensions as short names show them (.jpeg as JPE, .webp as WEB, .tiff as TIF).
const char *const picture_extensions[] = {"GIF", "JPG", "JPE", "PNG", "WEB", "TIF", "BMP"};

struct CHOOSER_STATE {
    bool pictures = false;  // getfiles lists every picture extension too
};
CHOOSER_STATE chooser;

// Copies at most size - 1 characters and always terminates.
void copy_text(char *dst, const char *src, size_t size)
{
    std::snprintf(dst, size, "%s", src);
}

bool is_pick_entry(const char *name)
{
    return name[0] == '\\' || name[0] == '[';
}

// The list line under p holds an entry (trackList copies nothing for an empty line).
bool press_on_entry(const LIST &l, const POINT &p)
{
    if (p.y <= l.frame.top || p.y >= l.frame.bottom || p.x <= l.frame.left || p.x >= l.frame.right)
        return false;
    const int n = (p.y - l.frame.top) / MENULINEDEEP;
    return l.base != nullptr && n < l.depth && l.top + n < l.count;
}

void show_drive_error(const RECT &r)
{
    WINDOW w = {};
    RECT box;
    SetRect(&box, r.left + 16, r.top + 8, r.left + 240, r.top + 72, lightest_color);
    if (!OpenWindow(&w, &box, 1))
        return;
    TEXT text = {};
    BUTTON ok = {};
    addText(&w, &text, box.left + 48, box.top + 10, "Error reading drive", 1, 1, darkest_color);
    addButton(&w, &ok, OK, 1, 13, box.left + 168, box.bottom - 25);
    while (dialogPass(&w, Dialog_Keyboard).button != &ok) {
    }
    CloseWindow(&w);
}

// Moves spec into the directory entry `name` ("\SUB" or the parent "\..").
void enter_directory(char *spec, const char *name)
{
    char drive[DOS_MAXDRIVE] = "", dir[DOS_MAXDIR] = "", file[DOS_MAXFILE] = "",
         ext[DOS_MAXEXT] = "";
    dos_fnsplit(spec, drive, dir, file, ext);
    std::string d = dir;
    if (std::strcmp(name, "\\..") == 0) {
        // \A\B\ becomes \A\, and \A\ becomes the root
        const size_t last = d.empty() ? std::string::npos : d.find_last_of('\\', d.size() - 2);
        const size_t from = last == std::string::npos ? 0 : last + 1;
        const std::string leaf = d.size() > from ? d.substr(from, d.size() - from - 1) : "";
        if (!d.empty() && d[0] == '.' && (leaf == "." || leaf == ".."))
            d += "..\\";  // a folder named from the current one, .\ or .\..\: one up more
        else
            d = last == std::string::npos ? std::string("\\") : d.substr(0, last + 1);
    } else {
        if (d.empty() || d.back() != '\\')
            d += '\\';
        d += name + 1;
        d += '\\';
    }
    if (d.size() >= DOS_MAXDIR)
        return;  // too deep to express: stay where we are
    char merged[CHOOSER_SPEC_CHARS];
    dos_fnmerge(merged, drive, d.c_str(), file, ext);
    copy_text(spec, merged, CHOOSER_SPEC_CHARS);
}

void enter_drive_root(char *spec, char letter)
{
    char drive[DOS_MAXDRIVE] = "", dir[DOS_MAXDIR] = "", file[DOS_MAXFILE] = "",
         ext[DOS_MAXEXT] = "";
    dos_fnsplit(spec, drive, dir, file, ext);
    const char new_drive[3] = {letter, ':', 0};
    char merged[CHOOSER_SPEC_CHARS];
    dos_fnmerge(merged, new_drive, "\\", file, ext);
    copy_text(spec, merged, CHOOSER_SPEC_CHARS);
}

const char *spec_tail(const char *spec)
{
    const size_t n = std::strlen(spec);
    return n > SPEC_SHOWN_CHARS ? spec + (n - SPEC_SHOWN_CHARS) : spec;
}

void append_entry(std::vector<std::string> &entries, const char *text)
{
    entries.emplace_back(std::string(text).substr(0, CHOOSER_ENTRY_BYTES - 1));
}

}  // namespace

int isname(int k)
{
    if (k < 32 || k > 126)
        return 0;
    const int c = std::toupper(k);
    if (std::isupper(c) || std::isdigit(c) || c == '.')
        return c;
    return 0;
}

void restoreDir(const char *s)
{
    char path[DOS_MAXPATH];
    copy_text(path, s, sizeof path);
    for (char *c = path; *c; ++c)
        *c = char(std::toupper(uint8_t(*c)));
    if (std::isalpha(uint8_t(path[0])) && path[1] == ':')
        dos_setdisk(path[0] - 'A');
    dos_chdir(path);
}

int testdisk(int n)
{
    diskErr = 0;
    char saved[DOS_MAXPATH] = "";
    dos_getcwd(saved, 81);
    copy_text(errbuf, saved, 81);
    // The probe reads the drive's root without ever asking the user; a drive that
    // cannot be read leaves the current drive and directory as they were.
    if (dos_probe_drive(n) != 0) {
        diskErr = 1;
        restoreDir(errbuf);
    }
    return diskErr;
}

char *getfiles(const char *spec, int *count, const char *drivemap)
{
    *count = 0;
    std::vector<std::string> entries;
    ffblk f = {};
    for (int rc = dos_findfirst(spec, &f, 0); rc == 0; rc = dos_findnext(&f))
        append_entry(entries, f.ff_name);

    char drive[DOS_MAXDRIVE] = "", dir[DOS_MAXDIR] = "", file[DOS_MAXFILE] = "",
         ext[DOS_MAXEXT] = "";
    dos_fnsplit(spec, drive, dir, file, ext);
    if (chooser.pictures) {
        for (const char *e : picture_extensions) {
            const std::string pattern = std::string(drive) + dir + "*." + e;
            for (int rc = dos_findfirst(pattern.c_str(), &f, 0); rc == 0; rc = dos_findnext(&f))
                if (std::find(entries.begin(), entries.end(), f.ff_name) == entries.end())
                    append_entry(entries, f.ff_name);
        }
    }
    // "*." lists the directories whose names have no extension.
    const std::string dirs = std::string(drive) + dir + "*.";
    for (int rc = dos_findfirst(dirs.c_str(), &f, FA_DIREC); rc == 0; rc = dos_findnext(&f)) {
        if ((f.ff_attrib & FA_DIREC) && std::strcmp(f.ff_name, ".") != 0)
            append_entry(entries, (std::string("\\") + f.ff_name).c_str());
    }
    for (const char *d = drivemap; d && *d; ++d) {
        char text[8];
        std::snprintf(text, sizeof text, "[ %c ]", *d);
        append_entry(entries, text);
    }
    if (entries.empty())
        return nullptr;
    std::sort(entries.begin(), entries.end(), [](const std::string &a, const std::string &b) {
        return std::strcmp(a.c_str(), b.c_str()) < 0;
    });
    char *table = static_cast<char *>(std::calloc(entries.size(), CHOOSER_ENTRY_BYTES));
    if (!table)
        return nullptr;
    for (size_t i = 0; i < entries.size(); ++i)
        copy_text(table + i * CHOOSER_ENTRY_BYTES, entries[i].c_str(), CHOOSER_ENTRY_BYTES);
    *count = int(entries.size());
    return table;
}

// chooseFile, one listing pass after another:
//   press on            effect
//   OK / Enter          ends the pass; ends the chooser unless name is a directory or drive
//   CANCEL / Esc        name := "" and the chooser ends
//   a list entry        copies it into name; the same entry twice in a row ends the pass
//   the name field      starts editing it, cursor at 0
//   the scroll bar      scrolls the list
int chooseFile(char *spec, char *name, int x, int y, const char *drivemap)
{
    const int F = FONTDEEP;
    WINDOW w = {};
    RECT r;
    SetRect(&r, x, y, x + 300, y + max_files * MENULINEDEEP + 5 * F, lightest_color);
    if (!OpenWindow(&w, &r, 1))
        return name[0];

    BUTTON ok = {}, cancel = {};
    TEXTFIELD spec_field = {};
    EDITFIELD name_field = {};
    LIST list = {};
    TEXT name_label = {}, list_label = {};
    SCROLLBAR bar = {};
    addButton(&w, &ok, OK, 1, 13, r.left + 168, r.bottom - 2 * F);
    addButton(&w, &cancel, CANCEL, 1, 27, r.left + 216, r.bottom - 2 * F);
    addTextField(&w, &spec_field, r.left + 8, r.top + 8, SPEC_SHOWN_CHARS, spec_tail(spec), 1);
    const int B = spec_field.frame.bottom;
    addEditField(&w, &name_field, r.left + 184, B + 2 * F + 2, CHOOSER_NAME_CHARS, name, isname, 1,
                 'F');
    addList(&w, &list, r.left + 8, B + 2 * F + 2, CHOOSER_ENTRY_BYTES - 1, max_files, 0, 0, 0, 'S',
            nullptr);
    addText(&w, &name_label, r.left + 184, name_field.frame.top - F - 2, "(F)", 1, 1,
            darkest_color);
    addText(&w, &list_label, r.left + 8, list.frame.top - F - 2, SELECT, 1, 1, darkest_color);
    addVertScroll(&w, &bar, list.frame.right, list.frame.top, list.frame.bottom - list.frame.top, 0,
                  0, 0, 0);

    bool chosen = false;
    while (!chosen) {
        int count = 0;
        EntryTable table(getfiles(spec, &count, drivemap));
        list.base = table.get();
        list.count = count;
        list.top = 0;
        bar.cur = 0;
        if (count > max_files) {
            // scrolls until one empty line shows below the last entry
            bar.max = count - max_files + 1;
            bar.active = 1;
        } else {
            bar.max = 0;
            bar.active = 0;
        }
        adjustThumb(&bar, 0);
        drawList(&list);
        drawVertScroll(&bar);

        bool pass_over = false;
        while (!pass_over) {
            DIALOG_PRESS press = dialogPass(&w, Dialog_Keyboard);
            if (wheelScrollbars(&bar, nullptr)) {
                list.active = 0;
                list.this_entry = 0;
                listFollowsBar(&bar, &list);
            }
            POINT &p = press.p;
            const uint16_t bits = press.hit;
            if (bits & HIT_BUTTON) {
                list.active = 0;
                list.this_entry = 0;
                BUTTON *b = press.button;  // acts even if the release slid off it
                if (!b)
                    continue;
                if (b == &cancel) {
                    name[0] = 0;
                    pass_over = chosen = true;
                } else if (b == &ok) {
                    pass_over = true;
                    chosen = !is_pick_entry(name);
                }
            } else if (bits & HIT_VSCROLL) {
                list.active = 0;
                list.this_entry = 0;
                scroll_amount = max_files;
                SCROLLBAR *sb = findScrollbar(&w, &p);
                const SCROLLFOLLOW follow = {listFollowsBar, &list};
                trackScrollbarFollowed(sb, bits, sb == &bar ? &follow : nullptr);
                if (sb == &bar) {
                    list.top = bar.cur;
                    drawList(&list);
                }
            } else if (bits & HIT_LIST) {
                char remembered[CHOOSER_NAME_CHARS];
                copy_text(remembered, name, sizeof remembered);
                const bool on_entry = press_on_entry(list, p);
                char picked[CHOOSER_ENTRY_BYTES] = "";
                trackList(&list, picked);
                if (on_entry)
                    copy_text(name, picked, CHOOSER_NAME_CHARS);
                drawEditfield(&name_field);
                // the same entry chosen twice in a row is a double click
                if (on_entry && std::strcmp(name, remembered) == 0) {
                    pass_over = true;
                    chosen = !is_pick_entry(name);
                }
            } else if (bits & HIT_EDITFIELD) {
                list.active = 0;
                list.this_entry = 0;
                EDITFIELD *e = findEditfield(&w, &p);
                if (e) {
                    trackEditfield(e);
                    drawEditfield(e);
                }
            }
        }
        list.base = nullptr;
        table.reset();
        if (chosen)
            break;

        if (name[0] == '\\') {
            enter_directory(spec, name);
            name[0] = 0;
        } else if (name[0] == '[') {
            if (testdisk(name[2] - 'A') == 0) {
                enter_drive_root(spec, name[2]);
                name[0] = 0;
            } else {
                show_drive_error(r);
            }
        } else {
            chosen = true;
            break;
        }
        spec_field.text = spec_tail(spec);
        drawTextfield(&spec_field);
        drawEditfield(&name_field);
    }
    CloseWindow(&w);
    return name[0];
}

int choosePicture(char *spec, char *name, int x, int y, const char *drivemap)
{
    chooser.pictures = true;
    const int rc = chooseFile(spec, name, x, y, drivemap);
    chooser.pictures = false;
    return rc;
}
