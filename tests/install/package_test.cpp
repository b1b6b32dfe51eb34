// The Debian package as a user gets it: made by scripts/package.sh from a
// release build of its own, unpacked with dpkg -x into a temporary root
// (the real system is left alone), then the unpacked kwat run headless on
// the unpacked example from another directory, and the unpacked lbmaker
// building a library there.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../support/child_run.h"

namespace fs = std::filesystem;

namespace {

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// word stands in text on its own, not as a part of a longer name.
bool names_word(const std::string& text, const std::string& word) {
    auto name_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (std::size_t p = text.find(word); p != std::string::npos; p = text.find(word, p + 1)) {
        const std::size_t end = p + word.size();
        if ((p == 0 || !name_char(text[p - 1])) && (end == text.size() || !name_char(text[end]))) return true;
    }
    return false;
}

}  // namespace

TEST(DebianPackage, UnpackedPackageRunsFromAnotherDirectory) {
    if (!have_tool("dpkg-deb")) GTEST_SKIP() << "dpkg-deb is not installed";
    const fs::path top = fs::temp_directory_path() / ("kwdeb_" + std::to_string(::getpid()));
    fs::remove_all(top);
    const fs::path pkg = top / "pkg", root = top / "root", work = top / "work", ref = top / "ref";
    for (const fs::path& d : {pkg, root, work / "home", ref}) fs::create_directories(d);

    // A tree built for debugging or with sanitizers is no package.
    ChildRun r;
    if (std::string(KW_BUILD_TYPE) == "Debug" || KW_SANITIZED) {
        r = run_in(KW_BINARY_DIR, std::string(CPACK_COMMAND) + " -G DEB -B " + quoted(top / "refused"), 240);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find("scripts/package.sh"), std::string::npos) << r.out << r.err;
    }
    r = run_in(top.string(), "env CMAKE_BUILD_PARALLEL_LEVEL=4 sh " + quoted(fs::path(KW_SOURCE_DIR) / "scripts/package.sh") + " " +
                                 quoted(pkg) + " " + quoted(fs::path(KW_BINARY_DIR) / "package-build"),
               280);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    fs::path deb;
    for (const auto& e : fs::directory_iterator(pkg))
        if (e.path().extension() == ".deb") deb = e.path();
    ASSERT_FALSE(deb.empty()) << r.out;

    r = run_in(top.string(), "dpkg-deb -f " + quoted(deb) + " Package Depends");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string depends = r.out;
    r = run_in(top.string(), "dpkg-deb -f " + quoted(deb) + " Description");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string description = r.out;

    r = run_in(top.string(), "dpkg -x " + quoted(deb) + " " + quoted(root));
    ASSERT_EQ(r.status, 0) << r.err;
    const fs::path usr = root / "usr";

    // Every program is stripped of its symbols and debugging information,
    // and named in the package's description.
    for (const auto& e : fs::directory_iterator(usr / "bin")) {
        const std::string name = e.path().filename().string();
        SCOPED_TRACE(name);
        r = run_in(top.string(), "readelf -S -W " + quoted(e.path()));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.find(".debug_"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find(".symtab"), std::string::npos) << r.out;
        EXPECT_TRUE(names_word(description, name)) << description;
    }

    // Every shared library the programs need comes from a package the
    // package depends on:
    // the libraries each program names (NEEDED), found where the loader
    // finds them, and the one the editor loads only when it opens a window,
    // found in the loader's cache; then the package that
    // installed that file. The loaded-later ones must not be NEEDED, or
    // every run would pay for loading them.
    std::ofstream(top / "needs.sh")
        << "owner() { { dpkg -S \"$1\" 2>/dev/null || dpkg -S \"$(readlink -f \"$1\")\"; } | head -n 1 | cut -d: -f1; }\n"
           "{\n"
           "for f in \"$1\"/*; do\n"
           "  for so in $(readelf -d \"$f\" | sed -n 's/.*Shared library: \\[\\(.*\\)\\]/\\1/p'); do\n"
           "    case $so in libSDL2*) echo \"NEEDED $so\";; esac\n"
           "    path=$(ldd \"$f\" | sed -n \"s|^[[:space:]]*$so => \\([^ ]*\\).*|\\1|p\")\n"
           "    [ -n \"$path\" ] || continue\n"
           "    owner \"$path\"\n"
           "  done\n"
           "done\n"
           "for so in libSDL2-2.0.so.0; do\n"
           "  owner \"$(/sbin/ldconfig -p | sed -n \"s|^[[:space:]]*$so (.*) => ||p\" | head -n 1)\"\n"
           "done\n"
           "} | sort -u\n";
    r = run_in(top.string(), "sh needs.sh " + quoted(usr / "bin"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("NEEDED"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("libsdl2"), std::string::npos) << r.out;
    std::istringstream owners(r.out);
    int checked = 0;
    for (std::string pkg; std::getline(owners, pkg); ++checked)
        EXPECT_NE(depends.find(pkg), std::string::npos) << pkg << " is needed but not in " << depends;
    EXPECT_GE(checked, 2);   // libc6 and SDL2's at least
    for (const char* f : {"bin/kwat", "bin/lbmaker", "bin/lbdump", "bin/kwprint", "bin/kwnet", "bin/kw2kicad", "bin/kw98", "share/kw/KW.CFG",
                          "share/kw/EXAMPLE.KW2", "share/kw/TTL.LIB", "share/kw/CONN.LIB",
                          "share/man/man1/kwat.1", "share/man/man1/kwnet.1", "share/man/man1/kw2kicad.1", "share/man/man1/kw98.1", "share/man/man5/kw.cfg.5", "share/man/man5/kw2.5", "share/man/man5/kwpin.5",
                          "share/man/man5/kwlib.5", "share/applications/kwat.desktop",
                          "share/icons/hicolor/32x32/apps/kwat.png"})
        EXPECT_TRUE(fs::exists(usr / f)) << f;

    // From a directory without KW.CFG, with a home of its own: the KW.CFG
    // and the libraries of share/kw are the ones found.
    const std::string home = "env HOME=" + quoted(work / "home") + " ";
    r = run_in(work.string(), home + quoted(usr / "bin/kwat") + " --headless --screenshot shot.png " +
                                  quoted(usr / "share/kw/EXAMPLE.KW2"));
    EXPECT_EQ(r.status, 3) << r.out << r.err;  // the editor waited for keys
    EXPECT_NE(r.out.find("Reading  " + (usr / "share/kw/TTL.LIB").string()), std::string::npos) << r.out;

    // The same drawing as the build tree's editor shows with its own set-up.
    ChildRun rr = run_in(ref.string(), kw_bin_dir() + "/kwat --headless --screenshot ref.png " + kw_bin_dir() +
                                           "/EXAMPLE.KW2");
    EXPECT_EQ(rr.status, 3) << rr.out << rr.err;
    const Shot shot = read_shot((work / "shot.png").string());
    const Shot want = read_shot((ref / "ref.png").string());
    ASSERT_TRUE(shot.ok && want.ok);
    ASSERT_EQ(shot.w, want.w);
    ASSERT_EQ(shot.h, want.h);
    EXPECT_TRUE(shot.same_area(want, 0, 0, shot.w - 1, shot.h - 1));
    EXPECT_GT(shot.count(14, 0, 0, shot.w - 1, shot.h - 1), 100) << "the example's parts are drawn";

    // So does the PC-9801 editor.
    r = run_in(work.string(), home + quoted(usr / "bin/kw98") + " --headless --screenshot shot98.png " +
                                  quoted(usr / "share/kw/EXAMPLE.KW2"));
    EXPECT_EQ(r.status, 3) << r.out << r.err;
    EXPECT_NE(r.out.find("Reading  " + (usr / "share/kw/TTL.LIB").string()), std::string::npos) << r.out;
    const Shot shot98 = read_shot((work / "shot98.png").string());
    EXPECT_TRUE(shot98.ok && shot98.w == 640 && shot98.h == 400);

    // kwnet finds the same KW.CFG and libraries.
    r = run_in(work.string(), home + quoted(usr / "bin/kwnet") + " " + quoted(usr / "share/kw/EXAMPLE.KW2"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("Not found"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find('\t'), std::string::npos) << r.out;

    // lbmaker builds a library there from the source lbdump writes of an
    // installed one, and that library dumps back to the same source.
    r = run_in(work.string(), quoted(usr / "bin/lbdump") + " " + quoted(usr / "share/kw/TTL.LIB"));
    ASSERT_EQ(r.status, 0);
    fs::rename(work / "out.txt", work / "ttl.src");
    r = run_in(work.string(), quoted(usr / "bin/lbmaker") + " ttl.src");
    EXPECT_EQ(r.status, 0) << r.out;
    ASSERT_TRUE(fs::exists(work / "ttl.LIB")) << r.out;
    r = run_in(work.string(), quoted(usr / "bin/lbdump") + " ttl.LIB");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, slurp((work / "ttl.src").string()));
    fs::remove_all(top);
}
