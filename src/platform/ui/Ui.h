#pragma once
// The UI module: canvases, rect layout, images, texts, sliders, buttons and hit testing.
#include "platform/ui/Canvas.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"
