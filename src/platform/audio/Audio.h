#pragma once
// The audio module: sounds described as parameters, synthesized once, mixed and played.
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/SoundParams.h"
#include "platform/audio/Synth.h"
