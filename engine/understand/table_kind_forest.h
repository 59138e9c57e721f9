#pragma once

// The trained forest as data (table_kind_forest.cpp is written by
// understand/tools/generate.py).

#include <array>
#include <cstdint>
#include <span>

#include "understand/table_kind.h"

namespace nimbrell {

// A node of a tree: a split of feature at threshold (a feature's value at or
// below it goes left), or a leaf (feature -1) whose row of leafShares is
// `left`.
struct ForestNode {
  std::int32_t feature;
  double threshold;
  std::int32_t left;
  std::int32_t right;
};

inline constexpr std::size_t kForestKinds = 5;

struct TableKindForest {
  std::size_t featureCount;
  std::span<const std::int32_t> roots;  // each tree's first node
  std::span<const ForestNode> nodes;
  // Per leaf, the share of each of kinds among the training tables it holds.
  std::span<const std::array<double, kForestKinds>> leafShares;
  std::span<const TableKind, kForestKinds> kinds;
};

const TableKindForest& TrainedTableKindForest();

}  // namespace nimbrell
