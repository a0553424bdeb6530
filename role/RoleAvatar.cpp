/*
 * Picks one weighted-random image row for each part of a head picture and keeps just the row ids.
 * A draw filters the table into a static candidate list, builds a parallel list of running weight
 * sums, and maps one random number onto it. The next draw overwrites both lists, so draws must not
 * overlap.
 */
#include "role/RoleAvatar.h"

#include "config/tables/HeaderImage.h"
#include "engine/services/Random.h"
#include "role/TableRows.h"
#include "role/WeightedDraw.h"

std::vector<const RoleAvatar::HeaderImage*> RoleAvatar::headImageCache;
std::vector<int64_t> RoleAvatar::headImageWeights;

void RoleAvatar::Init(int32_t faceScore, int32_t sex)
{
    // One generator serves the seven draws: a fresh one per part would only cost its seeding.
    engine::Random random;
    for (int part = 0; part < kPartNum; ++part) {
        const HeaderImage* row = RandomFaceData(part, faceScore, sex, random);
        data[static_cast<size_t>(part)] = row == nullptr ? 0 : row->id;
    }
}

const RoleAvatar::HeaderImage* RoleAvatar::RandomFaceData(int32_t part, int32_t faceScore, int32_t sex)
{
    engine::Random random;
    return RandomFaceData(part, faceScore, sex, random);
}

const RoleAvatar::HeaderImage* RoleAvatar::RandomFaceData(int32_t part, int32_t faceScore, int32_t sex,
                                                          engine::Random& random)
{
    SelectFaceData(part, faceScore, sex);
    headImageWeights.clear();
    int64_t total = 0;
    for (const HeaderImage* row : headImageCache) {
        headImageWeights.push_back(total);
        total += row->weight;
    }
    const int64_t r = WeightedDraw::DrawBelow(random, total);
    // Scanning from the end finds the last start not above r. Weights 5, 3, 2 give starts 0, 5, 8
    // and total 10, so r = 6 picks the second row. A zero-weight row shares its start with the
    // next one, which wins.
    for (size_t i = headImageCache.size(); i-- > 0;) {
        if (headImageWeights[i] <= r) {
            return headImageCache[i];
        }
    }
    // The first cumulative weight is 0 and r is never negative, so only no candidate gets here.
    return nullptr;
}

void RoleAvatar::SelectFaceData(int32_t part, int32_t faceScore, int32_t sex)
{
    headImageCache.clear();
    TableRows::ForEachHeaderImage([&](const HeaderImage& row) {
        if (row.partId == part && (row.sex == 0 || row.sex == sex) && row.minFaceScore <= faceScore &&
            faceScore <= row.maxFaceScore) {
            headImageCache.push_back(&row);
        }
    });
}
