// The record moved to game/, where the game controller creates it too.
#pragma once
#include "game/monster_data.h"
