// The record moved to game/, where the game controller creates it too.
#pragma once
#include "game/normal_entity_data.h"
