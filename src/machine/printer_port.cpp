/*
 * Backs each printer channel with a host file, opened for appending on demand, and turns the stdio
 * results into BIOS status bytes. The entry points share one Port object, whose channels each hold
 * a path and a handle that is null while closed. A status request closes and reopens the file,
 * sends add bytes to it, and a failed send closes it.
 */
#include "machine/printer_port.h"

#include <array>
#include <cstdio>

#include "machine/dosfs.h"

namespace {

constexpr std::uint8_t READY = PRN_STATUS_NOT_BUSY | PRN_STATUS_SELECTED;
constexpr std::uint8_t FAILED = PRN_STATUS_TIMEOUT | PRN_STATUS_IO_ERROR;
constexpr std::uint8_t FORM_FEED = 0x0C;

struct Channel {
    std::string path;
    std::FILE* f = nullptr;
};

struct Port {
    std::array<Channel, PRN_CHANNELS> ch;
    std::uint32_t sent = 0;
    Port() { reset_paths(); }
    // What is still buffered at the end of the program reaches the file.
    ~Port() { close_all(); }
    void reset_paths() {
        for (int i = 0; i < PRN_CHANNELS; ++i) ch[size_t(i)].path = default_path(i);
    }
    static std::string default_path(int i) { return "LPT" + std::to_string(i + 1) + ".PRN"; }
    // 0 when every byte reached the file.
    static int close(Channel& c) {
        if (!c.f) return 0;
        // Read before fclose, which ends the stream; fclose alone need not report a write that
        // failed earlier.
        const bool bad = std::ferror(c.f) != 0;
        const int r = std::fclose(c.f);
        c.f = nullptr;
        return bad || r != 0 ? -1 : 0;
    }
    void close_all() {
        for (Channel& c : ch) close(c);
    }
};

Port& port() {
    static Port p;
    return p;
}

bool valid(int channel) { return channel >= 0 && channel < PRN_CHANNELS; }

bool open_channel(Channel& c) {
    if (c.f) return true;
    if (dos_fault(DOS_CALL_OPEN)) return false;
    c.f = std::fopen(c.path.c_str(), "ab");
    return c.f != nullptr;
}

}  // namespace

std::uint8_t prn_bios_status(int channel) {
    if (!valid(channel)) return FAILED;
    Channel& c = port().ch[size_t(channel)];
    Port::close(c);
    return open_channel(c) ? READY : FAILED;
}

std::uint8_t prn_bios_send(int channel, std::uint8_t byte) {
    if (!valid(channel)) return FAILED;
    Channel& c = port().ch[size_t(channel)];
    if (!open_channel(c)) return FAILED;
    bool ok = !dos_fault(DOS_CALL_WRITE) && std::fputc(byte, c.f) != EOF;
    // fputc may only fill the buffer, so a write error can first surface at this flush, failing
    // the form feed although earlier bytes were acknowledged.
    if (ok && byte == FORM_FEED) ok = std::fflush(c.f) == 0;
    if (!ok) {
        Port::close(c);
        return FAILED;
    }
    ++port().sent;
    return READY | PRN_STATUS_ACK;
}

void prn_port_set_path(int channel, const std::string& path) {
    if (!valid(channel)) return;
    Channel& c = port().ch[size_t(channel)];
    Port::close(c);
    c.path = path.empty() ? Port::default_path(channel) : path;
}

const std::string& prn_port_path(int channel) {
    // An invalid channel, such as 7, yields the path of channel 0, so the reference is always
    // bound.
    return port().ch[size_t(valid(channel) ? channel : 0)].path;
}

void prn_port_close_all() { port().close_all(); }

// The running count of sent bytes is not cleared.
void prn_port_reset() {
    port().close_all();
    port().reset_paths();
}

std::uint32_t prn_port_bytes_sent() { return port().sent; }
