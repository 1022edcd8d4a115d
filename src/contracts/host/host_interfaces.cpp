// Out-of-line destructors: they anchor the interfaces' type information in the
// shared platform library, so that run-time casts agree between the host
// program and a loaded module.
#include "contracts/host/a_ref_count_man.h"
#include "contracts/host/ov_data_target.h"
#include "contracts/host/ov_inter_man.h"
#include "contracts/host/ov_unknown.h"

OvUnknown::~OvUnknown() = default;
OvInterMan::~OvInterMan() = default;
OvDataTarget::~OvDataTarget() = default;
ARefCountMan::~ARefCountMan() = default;
