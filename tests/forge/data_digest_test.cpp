// The data generator gives the same bytes whatever compiler and
// optimisation level built it: the build's data files (made by this build's
// generator) have these SHA-256 digests. A deliberate change to the art or
// the music changes them here, in the same commit.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string Sha256(const std::string& file) {
    std::string out;
    if (std::FILE* p = ::popen(("sha256sum '" + file + "'").c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        ::pclose(p);
    }
    return out.substr(0, out.find(' '));
}

}  // namespace

TEST(ForgedData, EveryFileHasItsKnownDigest) {
    const struct {
        const char* file;
        const char* sha256;
    } files[] = {
        {"t_nebula.dat", "1b1cb7622b9a2483fddaa8622cd2dc8ab7c0f8e142e956e154007253de601123"},
        {"wire.fnt", "aaef7d6ab22e3b2e9f3509c1acff44a30d98bc3b742209fd93ca1a2773b2b526"},
        {"object1.o3d", "7dae68d1fcfc564279526ae9807de91dbe257ace5e74b2812da81a501297289e"},
        {"object2.o3d", "85ed46a252d07f7faa187074d9a7ca27629a454e1dc2296374ca964c6a6ef732"},
        {"object3.o3d", "bcbecf419e7ae98aae2894e595c9cf8e2763fa84248ce1fcceb5538fe9df3b7c"},
        {"t_nebula.s3m", "f647ce3cceca5062320cde7dcb9d80f799031e8583280bcebc71ee5405dce812"},
    };
    for (const auto& f : files) EXPECT_EQ(Sha256(std::string(NEBULA_DATA_DIR) + "/" + f.file), f.sha256) << f.file;
}
