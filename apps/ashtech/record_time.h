// The time of a record: the GPS seconds since the origin that its "date"
// field shows, the same for every output and for replay's merge by time.
#pragma once

class Posted_Block;

// 0 or less: the record has no time of its own.
double Record_Time(Posted_Block& block);
