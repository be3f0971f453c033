// The data area of the mapped request block.
#ifndef LMRMANIP_DATA_AREA_H
#define LMRMANIP_DATA_AREA_H

#include <stdint.h>

#include "shared/ChannelFormat.h"

// False when the block's header does not describe a data area inside the
// block (an unformatted or damaged block); nothing may then use the area.
bool LocateDataArea(const channel::RequestBlockHeader *block, unsigned char **area, uint32_t *bytes);

#endif
