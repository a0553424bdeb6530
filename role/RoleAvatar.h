#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace config::export_::excel {
class HeaderImage;
}

namespace engine {
class Random;
}

// The role's head picture: for each of its seven parts the id of the head image row drawn for
// it, or 0 for none. Drawn once at role creation from the appearance score and the sex.
class RoleAvatar {
public:
    using HeaderImage = config::export_::excel::HeaderImage;

    // Number of head picture parts.
    static constexpr int kPartNum = 7;

    // Draws the seven parts for a role of this appearance score and sex, from one new
    // generator seeded from the clock.
    void Init(int32_t faceScore, int32_t sex);

    // The weighted draw of one part: among the rows of this part that fit the sex (0 fits both)
    // and whose score range holds `faceScore`; null when none fits. The first form draws from a
    // new generator seeded from the clock.
    static const HeaderImage* RandomFaceData(int32_t part, int32_t faceScore, int32_t sex);
    static const HeaderImage* RandomFaceData(int32_t part, int32_t faceScore, int32_t sex,
                                             engine::Random& random);

    // Per part, the id of the chosen head image row, or 0.
    std::array<int32_t, kPartNum> data{};

private:
    // Fills the candidate list for one part.
    static void SelectFaceData(int32_t part, int32_t faceScore, int32_t sex);

    // Scratch lists shared by all draws: the candidates and their cumulative weights.
    static std::vector<const HeaderImage*> headImageCache;
    static std::vector<int64_t> headImageWeights;
};
