// Every widget component, for forms and templates: graphics (image, raw
// image, text), controls (button, toggle, slider, input field, dropdown),
// the scroll view, layouts, and the event system that hands them pointer
// events. Canvases, alpha groups and the hit-test flag are the engine's
// (platform/engine/canvas.h).
#pragma once
#include "platform/engine/canvas.h"
#include "platform/framework/widget_dropdown.h"
#include "platform/framework/widget_event_system.h"
#include "platform/framework/widget_graphic.h"
#include "platform/framework/widget_input_field.h"
#include "platform/framework/widget_layout.h"
#include "platform/framework/widget_link.h"
#include "platform/framework/widget_pointer.h"
#include "platform/framework/widget_scroll_view.h"
#include "platform/framework/widget_selectable.h"
#include "platform/framework/widget_signal.h"
#include "platform/framework/widget_slider.h"
#include "platform/framework/widget_toggle.h"
