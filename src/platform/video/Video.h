#pragma once
// The video module: clip files decoded to RGBA frames by time.
#include "platform/video/VideoDecoder.h"
