#pragma once
// The video module: clip files decoded to RGBA frames by time, and the player that shows one
// over the camera.
#include "platform/video/VideoDecoder.h"
#include "platform/video/VideoPlayer.h"
