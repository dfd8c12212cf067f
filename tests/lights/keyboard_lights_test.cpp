// The real keyboard's lights: the console's ioctl sequence and its way of
// giving the lights back, the choice between console, evdev and the lamps
// with its one line, devices that stop taking the lights, the evdev records
// written to a file or FIFO, and the lights given back by a crash.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <linux/kd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "lights/keyboard_lights.h"
#include "lights/private/lights_devices.h"
#include "platform/platform.h"
#include "platform/private/platform_internal.h"
#include "support/scratch.h"

using namespace nebula;
using namespace nebula::plat;
namespace fs = std::filesystem;

namespace {

// ---- a machine of fake consoles and event devices ----------------------------

struct FakeDevice {
    std::string path;
    // A nonzero value makes FakeOpen fail with it although the device exists; a path that is not
    // in the machine at all fails with ENOENT instead.
    int openErrno = 0;
    // A console: KDGETLED fails unless `console`; KDSETLED fails with
    // `setErrno`; KDGKBLED gives `flags` (-1: fails).
    bool console = false;
    int setErrno = 0;
    int flags = -1;
    // An event device, with lock lights unless `lockLights` is false.
    bool evdev = false;
    bool lockLights = true;
    std::string name;
    int failWritesAfter = -1;   // writes after this many fail with EIO
    bool keepsItsLights = false;  // takes the records but shows no change
    uint8_t leds = 0;           // what it shows (console bit order)
    // Counted only while failWritesAfter is not negative. With failWritesAfter 1 the first write
    // compares 0 >= 1 and passes, the second compares 1 >= 1 and fails.
    int writes = 0;
};

// The place of a device in `devices` is also its descriptor, offset by 100, so entries must not be
// removed or reordered while the lights code holds one open.
struct FakeMachine {
    std::vector<FakeDevice> devices;
    std::vector<std::string> inputs;  // what /dev/input lists
    std::vector<std::string> log;
};
// The fakes are free functions without a context argument, so they find the machine through this
// pointer. SetUp aims it at the fixture's member, and it must be set before a fake is called.
FakeMachine* fake = nullptr;

// Undoes the numbering of FakeOpen: descriptor 102 is devices[2]. A descriptor below 100 turns
// into a huge size_t, so the one comparison rejects it as well.
FakeDevice* ByFd(int fd) {
    const size_t i = static_cast<size_t>(fd - 100);
    return i < fake->devices.size() ? &fake->devices[i] : nullptr;
}

// The attempt is logged before the lookup, so opens that fail show up too; the checks that nothing
// was opened depend on this.
int FakeOpen(const char* path, int) {
    fake->log.push_back(std::string("open ") + path);
    for (size_t i = 0; i < fake->devices.size(); ++i) {
        if (fake->devices[i].path != path) continue;
        if (fake->devices[i].openErrno) {
            errno = fake->devices[i].openErrno;
            return -1;
        }
        return 100 + static_cast<int>(i);
    }
    errno = ENOENT;
    return -1;
}

int FakeClose(int fd) {
    fake->log.push_back("close " + ByFd(fd)->path);
    return 0;
}

// Sets a bit in an array of unsigned longs, the layout of the evdev bit queries. EV_LED is 17, so
// it becomes 1 << 17 in word 0. Other bits stay, so the buffer has to be cleared first.
void SetBit(uintptr_t arg, int bit) {
    reinterpret_cast<unsigned long*>(arg)[bit / (8 * sizeof(long))] |= 1ul << (bit % (8 * sizeof(long)));
}

// Console requests are matched by their full value. The evdev ones carry the caller's buffer size
// inside the request, so they are matched by type and number only, further down.
int FakeIoctl(int fd, unsigned long request, uintptr_t arg) {
    FakeDevice& d = *ByFd(fd);
    auto fail = [](int error) {
        errno = error;
        return -1;
    };
    switch (request) {
        case KDGETLED:
            fake->log.push_back("KDGETLED");
            if (!d.console) return fail(ENOTTY);
            *reinterpret_cast<char*>(arg) = static_cast<char>(d.leds);
            return 0;
        case KDSETLED:
            fake->log.push_back("KDSETLED " + std::to_string(arg));
            if (d.setErrno) return fail(d.setErrno);
            // Up to 7 the value is what the lights show; above 7 the lights follow the lock states
            // again. With flags 2, a request of 255 leaves 2 showing; with unreadable flags (-1)
            // it leaves 0.
            d.leds = static_cast<uint8_t>(arg <= 7 ? arg : d.flags < 0 ? 0 : d.flags & 7);
            return 0;
        case KDGKBLED:
            fake->log.push_back("KDGKBLED");
            if (d.flags < 0) return fail(EINVAL);
            *reinterpret_cast<char*>(arg) = static_cast<char>(d.flags);
            return 0;
    }
    // The evdev requests carry the type letter 'E'. They are answered without a log entry, so the
    // log holds opens, closes, writes and the requests outside that type.
    if (_IOC_TYPE(request) != 'E') {
        fake->log.push_back("ioctl " + std::to_string(request));  // anything else is a fault
        return fail(EINVAL);
    }
    if (!d.evdev) return fail(ENOTTY);
    // The size is taken from the request, so the caller's whole buffer is zero before bits or a
    // name go in. The name copied below has no terminator of its own and relies on these zeros.
    std::memset(reinterpret_cast<void*>(arg), 0, _IOC_SIZE(request));
    const unsigned nr = _IOC_NR(request);
    // Event type 0 asks which event types exist. A device without lock lights still reports keys,
    // as a power button or mouse does, so the lights code must look for EV_LED and not just for
    // keys.
    if (nr == _IOC_NR(EVIOCGBIT(0, 0))) {
        SetBit(arg, EV_KEY);
        if (d.lockLights) SetBit(arg, EV_LED);
    } else if (nr == _IOC_NR(EVIOCGBIT(EV_LED, 0))) {
        if (d.lockLights)
            for (int led : {LED_NUML, LED_CAPSL, LED_SCROLLL}) SetBit(arg, led);
    } else if (nr == _IOC_NR(EVIOCGLED(0))) {
        // The two numberings run in opposite directions: Scroll Lock is bit 0 of `leds` but LED
        // code 2, and Caps Lock is bit 2 but LED code 1, so the bits are translated one by one.
        if (d.leds & kLedNum) SetBit(arg, LED_NUML);
        if (d.leds & kLedCaps) SetBit(arg, LED_CAPSL);
        if (d.leds & kLedScroll) SetBit(arg, LED_SCROLLL);
    } else if (nr == _IOC_NR(EVIOCGNAME(0))) {
        std::memcpy(reinterpret_cast<void*>(arg), d.name.c_str(), d.name.size());
        return static_cast<int>(d.name.size());
    }
    return 0;
}

// Logs the records as type:code=value and rebuilds the light byte from them. Caps Lock alone reads
// "17:0=0 17:1=1 17:2=0 0:0=0". A light the write does not mention counts as off.
long FakeWrite(int fd, const void* data, size_t size) {
    FakeDevice& d = *ByFd(fd);
    const auto* events = static_cast<const input_event*>(data);
    std::ostringstream text;
    text << "write " << d.path;
    uint8_t leds = 0;
    for (size_t i = 0; i < size / sizeof(input_event); ++i) {
        text << ' ' << events[i].type << ':' << events[i].code << '=' << events[i].value;
        if (events[i].type == EV_LED && events[i].value)
            leds |= events[i].code == LED_NUML ? kLedNum : events[i].code == LED_CAPSL ? kLedCaps : kLedScroll;
    }
    // Logged ahead of the failure check, so a write that is refused still appears in Writes; the
    // test of dropped devices looks for such a refused write.
    fake->log.push_back(text.str());
    if (d.failWritesAfter >= 0 && d.writes++ >= d.failWritesAfter) {
        errno = EIO;
        return -1;
    }
    // The write reports success either way. A device that keeps its lights is given away only by
    // reading them back through EVIOCGLED.
    if (!d.keepsItsLights) d.leds = leds;
    return static_cast<long>(size);
}

std::vector<std::string> FakeInputs() { return fake->inputs; }

// Puts the fake machine behind lightsSystem for the length of a test. A test first describes its
// devices, then calls Claim, and judges the result by the log, the `leds` of the devices and the
// text on standard error.
class KeyboardLightsTest : public ::testing::Test {
public:
    FakeMachine world;
    void SetUp() override {
        fake = &world;
        lightsSystem = {FakeOpen, FakeClose, FakeIoctl, FakeWrite, FakeInputs};
    }
    void TearDown() override {
        // Has to come first, while the fakes and the machine are still in place. After the swap, a
        // device left open would be released through the real system with a made-up descriptor
        // such as 100.
        ReleaseKeyboardLights();
        lightsSystem = RealLightsSystem();
        fake = nullptr;
    }
    // Starts the show with these options; what it said on standard error.
    std::string Claim(PlatformOptions options = {}) {
        ::testing::internal::CaptureStderr();
        ClaimKeyboardLights(options.realLights, options.headless, options.lightsDevices, nullptr);
        return ::testing::internal::GetCapturedStderr();
    }
    // Finds the device or adds a plain one, so a test can name the same path again to change or
    // check it. A device added here is not listed in /dev/input.
    FakeDevice& Device(const std::string& path) {
        for (FakeDevice& d : world.devices)
            if (d.path == path) return d;
        // push_back within the reserved capacity does not move the elements. This holds up to 16
        // devices; a seventeenth would move them and leave earlier references dangling.
        world.devices.reserve(16);  // references handed out stay good
        world.devices.push_back({});
        world.devices.back().path = path;
        return world.devices.back();
    }
    // Adds the path to the /dev/input listing on every call, so call it once for a device and use
    // Device to reach it afterwards.
    FakeDevice& Keyboard(const std::string& path, const std::string& name) {
        FakeDevice& d = Device(path);
        d.evdev = true;
        d.name = name;
        world.inputs.push_back(path);
        return d;
    }
    // Gives only the record text: 7 is the length of "write " plus the space after the path. That
    // space is part of the prefix, so event1 does not also match event10.
    std::vector<std::string> Writes(const std::string& path) const {
        std::vector<std::string> found;
        for (const std::string& line : world.log)
            if (line.rfind("write " + path + " ", 0) == 0) found.push_back(line.substr(7 + path.size()));
        return found;
    }
};

// The show's light byte uses the console's order shifted up by four bits: 0x40 >> 4 is 4, the
// value KDSETLED gets for Caps Lock.
constexpr uint8_t kNumFlag = 0x20, kCapsFlag = 0x40, kScrollFlag = 0x10;
const std::string kPrefix = "t_nebula: keyboard lights: ";
// Begins with the bracket that closes the reason, so an expected line is built as prefix, reason
// and hint.
const std::string kHint =
    "); to drive the real lights run on a text console, join the input group, or name a device with "
    "--lights-device PATH\n";

}  // namespace

// The whole log is compared, so an additional console request fails the test even when the lights
// come out right. The lights and the lock states both start at 2, which is why the release sends
// 255 and not 2.
TEST_F(KeyboardLightsTest, ConsoleSetsOnlyTheLightsReadsThemBackAndGivesThemBack) {
    FakeDevice& tty = Device("/dev/tty");
    tty.console = true;
    tty.leds = kLedNum;
    tty.flags = kLedNum;
    EXPECT_EQ(Claim(), kPrefix + "driving the text console's lights\n");
    KeyboardLightsWrite(kCapsFlag);
    KeyboardLightsWrite(kCapsFlag);  // the same lights again: nothing to do
    KeyboardLightsWrite(kScrollFlag | kNumFlag);
    EXPECT_EQ(tty.leds, kLedScroll | kLedNum);
    ReleaseKeyboardLights();
    // The second release must leave no trace in the log: the console was closed by the first.
    ReleaseKeyboardLights();
    const std::vector<std::string> expected = {
        "open /dev/tty", "KDGETLED", "KDSETLED 2", "KDGKBLED",  // taken, showing what it showed
        "KDSETLED 4",    "KDGETLED",                            // Caps Lock, read back
        "KDSETLED 3",    "KDGETLED",                            // Num and Scroll Lock
        "KDSETLED 255",  "close /dev/tty",                      // above 7: the lock states show again
    };
    EXPECT_EQ(world.log, expected) << "no other ioctl, none that sets the lock states";
    EXPECT_EQ(tty.leds, kLedNum);

    // Lights that showed something other than the lock states (another
    // program set them) get that value back instead.
    const struct {
        int flags;
        unsigned long restore;
    } cases[] = {{kLedCaps, kLedNum}, {-1, 255}};  // -1: the lock states cannot be read
    // With the lights at 2 and the lock states at 4 the two differ, so 2 itself is put back. When
    // the lock states cannot be read there is nothing to compare, and 255 is sent.
    for (const auto& c : cases) {
        world.log.clear();
        tty.leds = kLedNum;
        tty.flags = c.flags;
        Claim();
        KeyboardLightsWrite(kScrollFlag);
        ReleaseKeyboardLights();
        ASSERT_GE(world.log.size(), 2u);
        // The close is the last entry, so the request that restores the lights is the one before
        // it.
        EXPECT_EQ(world.log[world.log.size() - 2], "KDSETLED " + std::to_string(c.restore)) << c.flags;
    }
}

TEST_F(KeyboardLightsTest, TakesTheFirstWayThatWorksAndSaysWhichInOneLine) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture; they get the
        // fixture as an argument and build their devices through it.
        void (*build)(KeyboardLightsTest&);
        PlatformOptions options;
        std::string line;
        std::vector<std::string> driven;  // devices that get the lights
    };
    auto named = [](std::vector<std::string> paths) {
        PlatformOptions o;
        o.lightsDevices = std::move(paths);
        return o;
    };
    PlatformOptions none, headless;
    none.realLights = false;
    headless.headless = true;
    const Case cases[] = {
        {"a text console comes first",
         [](KeyboardLightsTest& t) {
             t.Device("/dev/tty").console = true;
             t.Keyboard("/dev/input/event2", "Keys");
         },
         {}, kPrefix + "driving the text console's lights\n", {"/dev/tty"}},
        {"a terminal window: every keyboard with lock lights",
         [](KeyboardLightsTest& t) {
             t.Device("/dev/tty");
             t.Keyboard("/dev/input/event0", "Power Button").lockLights = false;
             t.Keyboard("/dev/input/event2", "Keys");
             t.Keyboard("/dev/input/event5", "More Keys");
         },
         {}, kPrefix + "driving /dev/input/event2 (Keys), /dev/input/event5 (More Keys)\n",
         {"/dev/input/event2", "/dev/input/event5"}},
        {"a console that refuses its lights",
         [](KeyboardLightsTest& t) {
             FakeDevice& tty = t.Device("/dev/tty");
             tty.console = true;
             tty.setErrno = EPERM;
             t.Keyboard("/dev/input/event2", "Keys");
         },
         {}, kPrefix + "driving /dev/input/event2 (Keys)\n", {"/dev/input/event2"}},
        {"no permission",
         [](KeyboardLightsTest& t) {
             t.Device("/dev/tty").openErrno = ENXIO;
             t.Keyboard("/dev/input/event0", "").openErrno = EACCES;
             t.Keyboard("/dev/input/event1", "").openErrno = EACCES;
         },
         {},
         kPrefix + "the lamps only (not on a text console, and the devices in /dev/input may not be written by "
                   "this user" + kHint,
         {}},
        {"no keyboard", [](KeyboardLightsTest& t) { t.Keyboard("/dev/input/event0", "Mouse").lockLights = false; },
         {}, kPrefix + "the lamps only (not on a text console, and no keyboard with lock lights in /dev/input" + kHint,
         {}},
        {"no input devices", [](KeyboardLightsTest&) {}, {},
         kPrefix + "the lamps only (not on a text console, and no input devices in /dev/input" + kHint, {}},
        {"named devices replace the search, a missing one is said",
         [](KeyboardLightsTest& t) {
             t.Device("/dev/tty").console = true;
             t.Keyboard("/dev/input/event3", "Keys");
         },
         named({"/dev/input/event9", "/dev/input/event3"}),
         kPrefix + "driving /dev/input/event3 (Keys) (/dev/input/event9: No such file or directory)\n",
         {"/dev/input/event3"}},
        {"a named device that does not exist", [](KeyboardLightsTest&) {}, named({"/dev/input/event9"}),
         kPrefix + "the lamps only (/dev/input/event9: No such file or directory)\n", {}},
        {"a named device without permission",
         [](KeyboardLightsTest& t) { t.Keyboard("/dev/input/event3", "").openErrno = EACCES; },
         named({"/dev/input/event3"}),
         kPrefix + "the lamps only (/dev/input/event3: Permission denied; members of its group, often input, may "
                   "write it)\n",
         {}},
        {"--lights none",
         [](KeyboardLightsTest& t) {
             t.Device("/dev/tty").console = true;
             t.Keyboard("/dev/input/event2", "Keys");
         },
         none, "", {}},
        {"headless without named devices",
         [](KeyboardLightsTest& t) {
             t.Device("/dev/tty").console = true;
             t.Keyboard("/dev/input/event2", "Keys");
         },
         headless, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties devices, inputs and log in place. `fake` keeps pointing at the same object, so
        // it need not be set again.
        world = {};
        c.build(*this);
        EXPECT_EQ(Claim(c.options), c.line);
        KeyboardLightsWrite(kCapsFlag);
        // Devices are collected in the order the case created them, and `driven` in the table must
        // list them in that order.
        std::vector<std::string> driven;
        for (const FakeDevice& d : world.devices)
            if (d.leds == kLedCaps) driven.push_back(d.path);
        EXPECT_EQ(driven, c.driven);
        ReleaseKeyboardLights();
        // The devices in the table start dark, so 0 is their own state. A console gets there
        // through 255: its flags are -1 here, which the fake shows as no lights.
        for (const FakeDevice& d : world.devices) EXPECT_EQ(d.leds, 0) << d.path << " given back";
        // An empty line stands for a show that does not want the real lights. Failed opens are
        // logged too, so an empty log proves that not even an attempt was made.
        if (c.line.empty()) {
            EXPECT_TRUE(world.log.empty()) << "nothing opened";
        }
    }
}

// A good keyboard runs beside the bad one throughout, so its write count shows that dropping one
// device neither skips nor repeats a change on the other.
TEST_F(KeyboardLightsTest, ADeviceThatStopsTakingTheLightsIsDroppedWithOneLineAndTheShowGoesOn) {
    const struct {
        const char* what;
        void (*spoil)(FakeDevice&);
        std::string line;
        size_t goodWrites;  // the device that works: each change and its lights back
    } cases[] = {
        {"writes fail", [](FakeDevice& d) { d.failWritesAfter = 1; },
         kPrefix + "/dev/input/event1 (Bad) stopped taking the lights (Input/output error); left alone from now on\n",
         4},
        {"the lights do not change",
         [](FakeDevice& d) { d.keepsItsLights = true; },
         kPrefix + "/dev/input/event1 (Bad) stopped taking the lights (it does not show the lights it is given "
                   "(another program may hold it)); left alone from now on\n",
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        world = {};
        // The terminal opens but is no console, so KDGETLED fails and the claim moves on to the
        // event devices.
        Device("/dev/tty");
        // Starting with Scroll Lock lit makes the bad device's give-back, 17:2=1, different from a
        // write that just turns everything off.
        Keyboard("/dev/input/event1", "Bad").leds = kLedScroll;
        Keyboard("/dev/input/event2", "Good");
        c.spoil(Device("/dev/input/event1"));
        Claim();
        ::testing::internal::CaptureStderr();
        // Failing writes need one change that succeeds first, as failWritesAfter is 1. The other
        // case leaves it out, so the good device gets two changes and its own lights back: 3
        // writes and not 4.
        if (!Device("/dev/input/event1").keepsItsLights) KeyboardLightsWrite(kNumFlag);
        KeyboardLightsWrite(kCapsFlag);
        KeyboardLightsWrite(kScrollFlag);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line);
        ReleaseKeyboardLights();
        const std::vector<std::string> bad = Writes("/dev/input/event1");
        ASSERT_FALSE(bad.empty());
        EXPECT_EQ(bad.back(), "17:0=0 17:1=0 17:2=1 0:0=0") << "its own lights offered back once, then left alone";
        EXPECT_EQ(Writes("/dev/input/event2").size(), c.goodWrites);
        EXPECT_EQ(Device("/dev/input/event2").leds, 0);
    }
}

// ---- the records themselves, in a real file and a real FIFO ------------------

namespace {

// An input_event without its time stamp, so records can be compared with fixed expected values.
struct Record {
    int type, code, value;
    bool operator==(const Record&) const = default;
};

// Stops at the first incomplete read, so a record cut short at the end is silently left out; a
// test that cares has to check the file size as well.
std::vector<Record> ReadRecords(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<Record> records;
    input_event e;
    while (in.read(reinterpret_cast<char*>(&e), sizeof e)) records.push_back({e.type, e.code, e.value});
    return records;
}

// The four records of one change: Num, Caps and Scroll Lock, then SYN_REPORT.
std::vector<Record> Lights(int num, int caps, int scroll) {
    return {{EV_LED, LED_NUML, num}, {EV_LED, LED_CAPSL, caps}, {EV_LED, LED_SCROLLL, scroll}, {EV_SYN, SYN_REPORT, 0}};
}

std::vector<Record> Concat(std::initializer_list<std::vector<Record>> parts) {
    std::vector<Record> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Clears away what an earlier test or case left, since mkfifo fails on an existing name and old
// records would be counted again. The caller creates the file or FIFO itself.
fs::path Scratch(const std::string& name) {
    const fs::path& dir = test_support::ProgramScratchDir("lights");
    fs::remove(dir / name);
    return dir / name;
}

// Headless mode leaves the real lights alone unless a device is named, so naming one is what makes
// these tests write at all. A failed ASSERT_TRUE returns from this helper only, and the calling
// test carries on.
void StartHeadlessWithDevice(const fs::path& device) {
    PlatformOptions options;
    options.headless = true;
    options.lightsDevices = {device.string()};
    std::string error;
    ASSERT_TRUE(PlatformInit(options, &error)) << error;
}

}  // namespace

TEST(EvdevLights, AFileGetsTheThreeLightsAndASynReportForEachChangeAndTheStartBackOnce) {
    const fs::path file = Scratch("leds.bin");
    // The file must exist before the claim, because a named device that is missing is reported and
    // not created.
    std::ofstream(file).close();
    StartHeadlessWithDevice(file);
    ::testing::internal::CaptureStderr();
    PlatformClaimKeyboardLights();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), kPrefix + "driving " + file.string() + "\n");
    // Seven values make six changes: the repeated Num Lock is dropped. 0x20 | 0x8F is 0xAF, of
    // which only 0x20 is a light; 0x70 lights all three and 0 none. The release then adds the
    // seventh group of records.
    for (uint8_t flags : {kNumFlag, kNumFlag, kCapsFlag, uint8_t(kNumFlag | 0x8F), kScrollFlag, uint8_t(0x70), uint8_t(0)})
        PlatformSetLights(flags);
    PlatformReleaseKeyboardLights();
    PlatformReleaseKeyboardLights();
    PlatformSetLights(kNumFlag);  // after the show: the lamps only
    EXPECT_EQ(ReadRecords(file), Concat({Lights(1, 0, 0), Lights(0, 1, 0), Lights(1, 0, 0), Lights(0, 0, 1),
                                         Lights(1, 1, 1), Lights(0, 0, 0), Lights(0, 0, 0)}))
        << "other bits of the byte are not lights; the file started with all off and gets that back";
    // Needed beside the comparison above, because ReadRecords ignores an incomplete record at the
    // end.
    EXPECT_EQ(fs::file_size(file) % sizeof(input_event), 0u);
    PlatformShutdown();
}

TEST(EvdevLights, AFifoWhoseReaderLeavesIsDroppedAndTheProgramGoesOn) {
    const fs::path fifo = Scratch("leds.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The reader has to be there before the claim: opening a FIFO for writing without one either
    // blocks or fails with ENXIO. O_NONBLOCK lets this open return although no writer exists yet.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    StartHeadlessWithDevice(fifo);
    ::testing::internal::CaptureStderr();
    PlatformClaimKeyboardLights();
    PlatformSetLights(kCapsFlag);
    input_event got[4];
    // One change puts its four records into the pipe together, so a single read returns them all.
    // Caps Lock is the second, at index 1.
    EXPECT_EQ(::read(reader, got, sizeof got), static_cast<long>(sizeof got));
    EXPECT_EQ(got[1].code, LED_CAPSL);
    EXPECT_EQ(got[1].value, 1);
    ::close(reader);
    PlatformSetLights(kScrollFlag);  // EPIPE, not SIGPIPE
    // The FIFO has been dropped by now, so neither this change nor the release may add another
    // line to standard error.
    PlatformSetLights(kNumFlag);
    PlatformReleaseKeyboardLights();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              kPrefix + "driving " + fifo.string() + "\n" + kPrefix + fifo.string() +
                  " stopped taking the lights (Broken pipe); left alone from now on\n");
    PlatformShutdown();
}

// Volatile, so the compiler must read it at each call and cannot treat the recursion as endless
// and remove it.
volatile bool bottomless = true;

// Recurses until the stack runs out.
int Deeper(volatile char* caller) {
    // Each call takes at least 4096 bytes, so a stack of 8 MiB is used up after about 2000 calls.
    volatile char frame[4096];
    frame[0] = caller ? static_cast<char>(caller[0] + 1) : 0;
    if (!bottomless) return frame[0];
    // Reading frame[1] after the call keeps this from being a tail call, which could reuse one
    // frame and loop without using up the stack.
    return Deeper(frame) + frame[1];
}

// The crash happens in a child process, so the file is how the test learns what was written.
// KilledBySignal also demands that the signal itself ends the child; a handler that exits normally
// would fail.
TEST(EvdevLights, AFatalSignalGivesTheLightsBackAndStillEndsTheProgram) {
    const struct {
        int signal;
        void (*crash)();
    } cases[] = {
        {SIGSEGV, [] { *static_cast<volatile int*>(nullptr) = 1; }},
        {SIGSEGV, [] { Deeper(nullptr); }},  // a stack overflow: the handler has a stack of its own
        {SIGABRT, [] { std::abort(); }},
        {SIGFPE, [] { std::raise(SIGFPE); }},
        {SIGBUS, [] { std::raise(SIGBUS); }},
        {SIGILL, [] { std::raise(SIGILL); }},
        {SIGTRAP, [] { std::raise(SIGTRAP); }},
        {SIGSYS, [] { std::raise(SIGSYS); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(strsignal(c.signal));
        // A fresh file for each case, so records of the previous crash cannot make this one pass.
        const fs::path file = Scratch("crash.bin");
        std::ofstream(file).close();
        EXPECT_EXIT(
            {
                rlimit noCore = {};  // no core file for a crash that is meant
                ::setrlimit(RLIMIT_CORE, &noCore);
                StartHeadlessWithDevice(file);
                PlatformClaimKeyboardLights();
                PlatformSetLights(kCapsFlag);
                c.crash();
            },
            ::testing::KilledBySignal(c.signal), "");
        // One group for the Caps Lock change and one for the dark start. A second group of zeros
        // would mean that the lights were given back twice.
        EXPECT_EQ(ReadRecords(file), Concat({Lights(0, 1, 0), Lights(0, 0, 0)}));
    }
}
