#pragma once
// What the feature group modes (AvgHash, OpenCV) share when they compare two groups.
#include <QList>

#include <functional>

// Indexes of the representative entries among n entries for a group similarity type, in order:
// 1 the first, 2 the first two and the last two (all of them up to 4), 3 all, anything else none.
QList<int> representativeIndexes(int n, int type);

// Greedy one-to-one matching of n entries against m entries: each pass takes the most similar
// remaining pair (ties: the pair with the greatest first index, then the greatest second index)
// and removes its row and column; min(n, m) passes. count = matched pairs at or above valid,
// sum = single-precision sum of the similarities of all matched pairs.
void greedyMatch(int n, int m, const std::function<float(int, int)> &similarity, float valid, int *count,
                 float *sum);
