// seeds.cpp -- the fuzz targets' seed corpora, made from the forged data.
//
//   t_nebula-fuzz-seeds DATA_DIR OUT_DIR
//
// writes OUT_DIR/<target>/<seed> for every target: the archive's pictures
// one entry each, its blend table, the font, the objects, the sound
// configuration, a short module composed by the forge, mouse scripts and
// command lines.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "forge/music.h"
#include "forge/s3m_writer.h"
#include "gfx/pcx.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& file, const Bytes& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const fs::path& file, const std::string& text) { Write(file, Bytes(text.begin(), text.end())); }

// The forge's song cut to its first two patterns, with every sample shortened:
// small enough for many runs a second, with all of the score's features.
Bytes ShortModule() {
    std::string error;
    forge::S3mSong song = forge::ComposeMusic(&error);
    if (song.patterns.size() > 2) song.patterns.resize(2);
    song.orders = {0, 1, 255};
    for (forge::S3mSample& s : song.samples) {
        if (s.data.size() > 64) s.data.resize(64);
        s.loopStart = 0;
        s.loopEnd = static_cast<uint32_t>(s.data.size());
    }
    return forge::WriteS3m(song);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: t_nebula-fuzz-seeds DATA_DIR OUT_DIR\n");
        return 64;
    }
    const fs::path data = argv[1], out = argv[2];
    const Bytes archive = Read(data / nebula::kDataArchive);
    if (archive.size() < nebula::kBlendTableBytes) {
        std::fprintf(stderr, "t_nebula-fuzz-seeds: no archive in %s\n", argv[1]);
        return 1;
    }
    for (const nebula::ArchiveEntry& e : nebula::kArchivePictures)
        if (e.offset + e.length <= archive.size())
            Write(out / "pcx" / e.name, Bytes(archive.begin() + e.offset, archive.begin() + e.offset + e.length));
    Write(out / "blend" / "table", Bytes(archive.begin(), archive.begin() + nebula::kBlendTableBytes));
    Write(out / "font" / "wire.fnt", Read(data / "wire.fnt"));
    for (const char* object : {"object1.o3d", "object2.o3d", "object3.o3d"})
        Write(out / "o3d" / object, Read(data / object));
    Write(out / "config" / "MIDAS.CFG", Read(data / "MIDAS.CFG"));
    Write(out / "config" / "mono8", {4, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x11, 0x2B, 5, 0});
    Write(out / "s3m" / "short.s3m", ShortModule());
    WriteText(out / "mouse_script" / "blast", "# tick x y buttons\n0 160 100 0\n10 100 50 1\n10 101 50 3\n40 319 199 2\n");
    WriteText(out / "mouse_script" / "still", "0 0 0 0\n");
    const std::vector<std::vector<std::string>> lines = {
        {"lights", "--headless", "--key-at", "300", "--shot-at", "1,2,3"},
        {"playgame", "--headless", "--mouse-script=m.txt", "--max-ticks", "9000"},
        {"--from", "1:30", "--trace", "t.jsonl", "--wav", "m.wav"},
        {"--scene", "4", "showzeb", "--lights", "none", "-h"},
    };
    int n = 0;
    for (const std::vector<std::string>& words : lines) {
        std::string line;  // the words with a zero byte between them
        for (const std::string& w : words) line += (line.empty() ? "" : std::string(1, '\0')) + w;
        WriteText(out / "command_line" / ("line" + std::to_string(n++)), line);
    }
    return 0;
}
