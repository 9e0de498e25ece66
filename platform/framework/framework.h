// The framework layer: components on the start-up scene's shell object. Read this first.
//
// - component.h: FrameworkComponent (a behaviour; registers by type when created,
//   optional per-frame ModuleUpdate at a ModulePriority) and ComponentRegistry::Get<T>().
// - module_priority.h: the fixed update order of the twenty components (event first,
//   procedure late, network last).
// - event_component.h: typed Subscribe<&C::OnX>(this) and SubscribeFor (user
//   data of one owner), by-id Subscribe/Unsubscribe/Check with identified
//   handlers (event_handler.h), queued Fire, FireNow, RAII EventSubscription(s).
//   game_event_args.h: GameEventArgs and GameEvent<E> (EventId, Acquire, Clear).
//   Framework events: load_events.h, web_request_events.h, resource_update_events.h,
//   entity_events.h, network_events.h. Senders and user data are AnyRef (any_ref.h).
// - base_component.h: frame rate, game speed, pause, shutdown.
// - fsm.h, fsm_component.h, procedure_component.h: state machines and the procedures.
// - variable.h: typed variables (VarInt32 ...) for FSM data and data nodes.
// - data_node_component.h: the dotted-path tree of game state.
// - object_pool_component.h, object_pool.h: single-spawn pools by name.
// - file_system_component.h, debugger_component.h, download_component.h: present for the shell.
// - framework_exception.h: thrown for misuse by our own code only.
// - asset_store.h: asset paths under "Assets/GameMain/", confined to data/ (and an
//   updatable read-write folder); data_table_component.h, config_component.h,
//   localization_component.h (dictionaries, term_library.h), setting_component.h
//   (setting_helper.h), scene_component.h (scenes come from registered builders):
//   loads that finish in a later update and answer with queued load events.
// - resource_component.h (asset.h): LoadAsset with callbacks; templates are builder
//   functions registered under their asset paths. entity_component.h (entity_logic.h),
//   ui_component.h (ui_form_logic.h, ui_group.h, ui_form_events.h), sound_component.h.
// - widgets.h: widgets as components on scene objects and the pointer event system.
// - network_component.h (network_channel.h), web_request_component.h: the TCP channel
//   and HTTP requests, with I/O on worker threads and events on the main thread.
#pragma once

#include "platform/framework/any_ref.h"
#include "platform/framework/asset_store.h"
#include "platform/framework/base_component.h"
#include "platform/framework/component.h"
#include "platform/framework/config_component.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/debugger_component.h"
#include "platform/framework/download_component.h"
#include "platform/framework/entity_component.h"
#include "platform/framework/entity_events.h"
#include "platform/framework/event_component.h"
#include "platform/framework/file_system_component.h"
#include "platform/framework/framework_exception.h"
#include "platform/framework/fsm_component.h"
#include "platform/framework/load_events.h"
#include "platform/framework/localization_component.h"
#include "platform/framework/module_priority.h"
#include "platform/framework/network_component.h"
#include "platform/framework/network_events.h"
#include "platform/framework/object_pool_component.h"
#include "platform/framework/procedure_component.h"
#include "platform/framework/resource_component.h"
#include "platform/framework/resource_update_events.h"
#include "platform/framework/scene_component.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/sound_component.h"
#include "platform/framework/ui_component.h"
#include "platform/framework/variable.h"
#include "platform/framework/web_request_component.h"
#include "platform/framework/web_request_events.h"
#include "platform/framework/widgets.h"
