// The layer rule of src/: a folder includes headers of its own folder and of
// folders below it, never of one above it. The order is the one
// docs/ARCHITECTURE.md draws; this table must say the same. A machine's own
// folders (machine/pcat, platform/pcat, ...) are reached only from that
// machine's folders and from the hosts, which present the machine through
// its one interface (machine/<name>/<name>_machine.h); nothing includes a
// tool's folder but the tool (and the hosts the virtual printer's, whose
// interpreter turns the web page's printouts into pictures), and nothing
// includes the hosts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Layer {
    const char* folder;
    int rank;             // higher may include lower
    const char* machine;  // a machine's own folder: its name, else ""
};

// Bottom first.
constexpr Layer LAYERS[] = {
    {"cli", -1, ""},
    {"machine", 0, ""},
    {"machine/pcat", 1, "pcat"},
    {"machine/pc98", 1, "pc98"},
    {"platform", 2, ""},
    {"platform/pcat", 3, "pcat"},
    {"platform/pc98", 3, "pc98"},
    {"base", 4, ""},
    {"library", 5, ""},
    {"tools/lbmaker", 6, ""},
    {"tools/lbdump", 6, ""},
    {"tools/kwprint", 6, ""},
    {"model", 7, ""},
    {"view", 8, ""},
    {"ui", 9, ""},
    {"print", 10, ""},
    {"files", 11, ""},
    {"edit", 12, ""},
    {"config", 13, ""},
    {"tools/kwnet", 14, ""},
    {"tools/kw2kicad", 14, ""},
    {"app", 14, ""},
    {"host", 15, ""},
};

// The folder of a path relative to src/ ("ui/menu.h" -> ui), by the longest
// folder of the table it lies in.
const Layer* layer_of(const std::string& rel) {
    const Layer* best = nullptr;
    std::size_t best_len = 0;
    for (const Layer& l : LAYERS) {
        std::string f = std::string(l.folder) + "/";
        if (rel.compare(0, f.size(), f) == 0 && f.size() > best_len) {
            best = &l;
            best_len = f.size();
        }
    }
    return best;
}

bool is_tool(const Layer& l) { return std::string(l.folder).rfind("tools/", 0) == 0; }

// Why `from` may not include the header `target` of folder `to`, or nothing
// when it may.
std::optional<std::string> refusal(const Layer& from, const Layer& to, const std::string& target) {
    if (&from == &to) return std::nullopt;
    const std::string host = "host";
    if (to.folder == host) return "nothing includes the hosts";
    if (is_tool(to) && !(from.folder == host && to.folder == std::string("tools/kwprint")))
        return "only the tool itself includes its folder";
    if (*to.machine && from.folder == host) {
        const std::string iface = std::string("machine/") + to.machine + "/" + to.machine + "_machine.h";
        if (target != iface) return "the hosts reach the " + std::string(to.machine) + " machine only through " + iface;
        return std::nullopt;
    }
    if (*to.machine && from.machine != std::string(to.machine))
        return std::string("only the ") + to.machine + " machine's folders and the hosts include " +
               to.folder;
    if (to.rank >= from.rank) return std::string(to.folder) + " is not below " + from.folder;
    return std::nullopt;
}

TEST(Layers, EveryIncludeGoesDownward) {
    const fs::path src = fs::path(KW_SOURCE_DIR) / "src";
    const std::regex include_re(R"(^\s*#\s*include\s*"([^"]+)\")");
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        if (!e.is_regular_file()) continue;
        const std::string ext = e.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        const std::string rel = fs::relative(e.path(), src).generic_string();
        ++files;
        const Layer* from = layer_of(rel);
        if (!from) {
            ADD_FAILURE() << "src/" << rel << " lies in no folder of the layer table";
            continue;
        }
        std::ifstream in(e.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            std::smatch m;
            if (!std::regex_search(line, m, include_re)) continue;
            const std::string target = m[1];
            const Layer* to = layer_of(target);
            if (!to) {
                ADD_FAILURE() << "src/" << rel << ":" << n << ": " << line
                              << "\n  includes a header outside the layer table";
                continue;
            }
            if (auto why = refusal(*from, *to, target))
                ADD_FAILURE() << "src/" << rel << ":" << n << ": " << line << "\n  " << *why;
        }
    }
    EXPECT_GT(files, 0) << "no sources found under " << src;
}

// The rule itself, on a few pairs whose answer is plain.
TEST(Layers, TheRuleRefusesUpwardAndForeignMachineIncludes) {
    struct Case {
        const char* from;
        const char* target;
        bool allowed;
    } cases[] = {
        {"view", "model/store.h", true},
        {"model", "view/view.h", false},
        {"ui", "ui/menu.h", true},
        {"files", "edit/zoom_menu.h", false},
        {"platform/pcat", "machine/pcat/vga.h", true},
        {"platform", "machine/pcat/vga.h", false},
        {"view", "machine/pcat/vga.h", false},
        {"host", "machine/pcat/pcat_machine.h", true},
        {"host", "machine/pcat/vga.h", false},
        {"platform/pc98", "platform/pcat/gr_internal.h", false},
        {"app", "host/host.h", false},
        {"tools/lbmaker", "library/libformat.h", true},
        {"model", "tools/lbdump/lbdump.h", false},
        {"host", "tools/kwprint/kwprint.h", true},
        {"host", "tools/lbdump/lbdump.h", false},
        {"platform", "base/settings.h", false},
    };
    for (const Case& c : cases) {
        const Layer* from = layer_of(std::string(c.from) + "/x.h");
        const Layer* to = layer_of(c.target);
        ASSERT_TRUE(from && to) << c.from << " " << c.target;
        EXPECT_EQ(!refusal(*from, *to, c.target).has_value(), c.allowed)
            << c.from << " including " << c.target;
    }
}

}  // namespace
