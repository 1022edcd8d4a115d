// The byte-building helpers moved to the encoder library; kept for old includes.
#pragma once
#include "encoder/wire.h"
