// Where a batch puts each fileset's outputs: under the output folder, at the
// fileset's path relative to the batch root (the deepest folder that holds
// every fileset), so that two filesets of one name in two folders keep
// outputs of their own.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "rawfiles/fileset.h"

namespace batch {

// One relative B file path per fileset ("day1/b0810a94.076"), in order.
std::vector<std::string> Relative_Places(const std::vector<rawfiles::Fileset>& sets);
// "A and B both go to X; ..." for places that two filesets share; nothing
// when every place is its own.
std::optional<std::string> Clashes(const std::vector<rawfiles::Fileset>& sets,
                                   const std::vector<std::string>& places);

// The place of each fileset by its B file (the places of Filesets_Of, unique).
std::map<std::string, std::string> Place_Of_Each(const std::vector<rawfiles::Fileset>& sets,
                                                 const std::vector<std::string>& places);

}  // namespace batch
