// The order in which the framework's modules update each frame (lower first),
// one constant per framework component. Queued events are dispatched first;
// the procedure (and through it the game) updates late in the same pass; the
// network channel, which hands received messages on, updates last.
// Components that do not update still have a slot, so the order is fixed here.
#pragma once

namespace Framework::ModulePriority {

inline constexpr int Event = 0;
inline constexpr int Base = 10;
inline constexpr int Config = 20;
inline constexpr int Setting = 30;
inline constexpr int DataNode = 40;
inline constexpr int DataTable = 50;
inline constexpr int Localization = 60;
inline constexpr int FileSystem = 70;
inline constexpr int ObjectPool = 80;
inline constexpr int Resource = 90;
inline constexpr int Download = 100;
inline constexpr int WebRequest = 110;
inline constexpr int Scene = 120;
inline constexpr int Sound = 130;
inline constexpr int Entity = 140;
inline constexpr int UI = 150;
inline constexpr int Debugger = 160;
inline constexpr int Fsm = 170;
inline constexpr int Procedure = 180;
inline constexpr int Network = 190;

}  // namespace Framework::ModulePriority
