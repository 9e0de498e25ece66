// Everything of the message catalogue: identifiers, base classes, factory, records,
// requests, server messages and the record codec.
#pragma once
#include "protocol/base_message.h"
#include "protocol/message_factory.h"
#include "protocol/messages/message_serializer.h"
#include "protocol/messages/message_type.h"
#include "protocol/messages/records.h"
#include "protocol/messages/requests.h"
#include "protocol/messages/server_messages.h"
#include "protocol/messages/server_records.h"
#include "protocol/serialize_able.h"
