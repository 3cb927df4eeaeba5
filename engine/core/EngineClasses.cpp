/*
 * Forces the core's class records into being by calling each class's staticClassInfo() and
 * ignoring the returned reference. The message records shown here are function-local statics, so
 * the first call constructs one and a later call just returns it. ClassRegistry::finalize() relies
 * on this having run before it numbers the classes: numbers follow ascending name hash, so a
 * record absent at one end would shift those with higher hashes.
 */
#include "engine/core/EngineClasses.h"

#include "engine/core/AddChildFirstMessage.h"
#include "engine/core/AddChildMessage.h"
#include "engine/core/BasicLink.h"
#include "engine/core/DestroyChildrenMessage.h"
#include "engine/core/DestroyObjectMessage.h"
#include "engine/core/ErrorManager.h"
#include "engine/core/Logger.h"
#include "engine/core/NetObject.h"
#include "engine/core/PropertyContainer.h"
#include "engine/core/PropertyDouble.h"
#include "engine/core/PropertyFloat.h"
#include "engine/core/PropertyInt.h"
#include "engine/core/PropertyInt64.h"
#include "engine/core/PropertyPointer.h"
#include "engine/core/PropertyUInt32.h"
#include "engine/core/PropertyVColor.h"
#include "engine/core/RPC.h"
#include "engine/core/RandomSeedMessage.h"
#include "engine/core/RemoteHook1Message.h"
#include "engine/core/RemoteHook2Message.h"
#include "engine/core/RemoveChildMessage.h"
#include "engine/core/SetStateDelayedMessage.h"
#include "engine/core/SetStateMessage.h"
#include "engine/core/TimeKeeper.h"
#include "engine/core/VThread.h"
#include "engine/core/VThreadWorkQueue.h"
#include "engine/core/Vek.h"
#include "engine/core/VekBase.h"
#include "engine/core/VekBasePointer.h"
#include "engine/core/VekNetwork.h"

void registerEngineClasses() {
    BasicLink::staticClassInfo();
    Logger::staticClassInfo();
    // This record passes its own address where the message records pass RPC's, and null in place
    // of a factory.
    ErrorManager::staticClassInfo();
    Vek::staticClassInfo();
    VekBase::staticClassInfo();
    // Evaluating this record's constructor arguments calls RPC::staticClassInfo(), so RPC's record
    // is complete before this one, although RPC is listed further down.
    DestroyChildrenMessage::staticClassInfo();
    AddChildMessage::staticClassInfo();
    AddChildFirstMessage::staticClassInfo();
    RemoveChildMessage::staticClassInfo();
    RemoteHook1Message::staticClassInfo();
    RemoteHook2Message::staticClassInfo();
    SetStateMessage::staticClassInfo();
    SetStateDelayedMessage::staticClassInfo();
    VekBasePointer::staticClassInfo();
    VekNetwork::staticClassInfo();
    PropertyPointer::staticClassInfo();
    PropertyContainer::staticClassInfo();
    PropertyInt::staticClassInfo();
    PropertyInt64::staticClassInfo();
    PropertyDouble::staticClassInfo();
    NetObject::staticClassInfo();
    RandomSeedMessage::staticClassInfo();
    DestroyObjectMessage::staticClassInfo();
    // Already built by the message records above; this call just returns it.
    RPC::staticClassInfo();
    PropertyFloat::staticClassInfo();
    PropertyVColor::staticClassInfo();
    Property::staticClassInfo();
    PropertyUInt32::staticClassInfo();
    TimeKeeper::staticClassInfo();
    VThread::staticClassInfo();
    VThreadWorkQueue::staticClassInfo();
}
