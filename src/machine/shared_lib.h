// Libraries taken in only when a run needs them: the window (SDL2) brings
// in dozens of shared objects, and a headless run or an export should not
// pay for loading them. A
// table of function pointers is filled by name from the library, once, on
// first use; the library stays loaded until the process ends.
#pragma once

#include <iterator>
#include <string>

// Opens the library by its run-time name and fills count slots with the
// functions names lists. true when all were found; else false, with the
// loader's reason in error and the slots left alone.
bool shared_lib_load(const char* soname, const char* const* names, void** slots, int count, std::string& error);

// What a table of SHARED_LIB_TABLE keeps between calls: whether its library
// was tried, and why it is not to be had.
class SharedLibOnce {
public:
    const std::string& missing() const { return missing_; }

protected:
    bool tried() const { return state_ != 0; }
    bool loaded() const { return state_ > 0; }
    // shared_lib_load, remembering the answer and the reason.
    bool open(const char* soname, const char* const* names, void** slots, int count);

private:
    int state_ = 0;  // 0 not tried, 1 loaded, -1 not to be had
    std::string missing_;
};

// A table of the functions a caller uses from one library, from a list
// macro naming them (LIST(X) gives X(name) for each): a pointer per
// function with the type its header declares, and load(soname), which fills
// them on the first call and answers as the first did after that; false,
// with the reason in missing(), when the library or a function is not to be
// had.
#define SHARED_LIB_MEMBER(f) decltype(&::f) f = nullptr;
#define SHARED_LIB_NAME(f) #f,
#define SHARED_LIB_TAKE(f) f = reinterpret_cast<decltype(f)>(slots[i++]);
#define SHARED_LIB_TABLE(Type, LIST)                                          \
    struct Type : SharedLibOnce {                                             \
        LIST(SHARED_LIB_MEMBER)                                               \
        bool load(const char* soname) {                                       \
            if (tried()) return loaded();                                     \
            static constexpr const char* NAMES[] = {LIST(SHARED_LIB_NAME)};  \
            constexpr int COUNT = int(std::size(NAMES));                      \
            void* slots[COUNT];                                               \
            if (!open(soname, NAMES, slots, COUNT)) return false;             \
            int i = 0;                                                        \
            LIST(SHARED_LIB_TAKE)                                             \
            return true;                                                      \
        }                                                                     \
    }
