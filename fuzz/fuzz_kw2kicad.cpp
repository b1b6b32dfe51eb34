// Arbitrary drawings over an arbitrary library (in the form of
// fuzz_drawing.h, as fuzz_kwnet's inputs, whose seeds serve here too),
// through both kw2kicad writers. The writers must end, read nothing outside
// what they were given, and give balanced S-expressions.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_drawing.h"
#include "library/library.h"
#include "tools/kw2kicad/kicad_sch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    int sheet = 2;
    if (!fuzz_drawing_load(data, size, &sheet)) return 0;
    const bool have_lib = library_slot_loaded(0);
    if (!kicad_sexpr_balanced(kicad_schematic(sheet, "FUZZ"))) __builtin_trap();
    if (have_lib && !kicad_sexpr_balanced(kicad_symbol_library(0))) __builtin_trap();
    library_clear_all();
    return 0;
}
