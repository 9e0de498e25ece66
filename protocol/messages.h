// Everything of the message catalogue: identifiers, base classes, factory, records,
// requests, server messages and the record codec. The classes are generated from
// protocol/messages.schema (fields are named and ordered as there) into the build tree:
//
//   Request (U2GS_X):  static constexpr MessageType ID; static U2GS_X& sharedInstance();
//                      m_ fields (numbers 0, bools false, strings and lists empty);
//                      DoReset(); Serialize(writer) const -> bytes written.
//   Server (GS2U_X):   static constexpr MessageType ID;
//                      static std::unique_ptr<BaseMessage> Create(reader) (nothing on a
//                      short or malformed body); m_ fields; Deserialize(reader).
//   Record (X):        m_ fields; a nested record is held by value, a list as a vector
//                      (empty stands for absent); DoReset, Serialize, Deserialize;
//                      MessageSerializer::Read_X, ReadList_X, Write_X, WriteList_X.
//   Every class has a defaulted operator==.
//
// The server's directions (encode GS2U, decode U2GS) are in protocol/peer/peer_codecs.h,
// target protocol_peer, which the game does not link.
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
