#pragma once
// The fuzz targets' entry points, each under a name of its own.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace replay {

struct Target
{
    const char *name;
    int (*entry)(const uint8_t *data, size_t size);
};

const std::vector<Target> &targets();

} // namespace replay
