/*
 * Fetches met, voltage and WAAS records from their kernel servers, turns them into data blocks and
 * posts these. Each Send passes Adaptor_Send a callback to its client's Deliver, which takes one
 * record, builds and posts the blocks, and then gives the record back. A null record ends Deliver
 * with false before anything is posted or freed. The WAAS path carries state from record to record
 * in corrections_, so the order of its messages matters.
 */
#include <cstring>
#include <string>

#include "adaptors/adaptor_send.h"
#include "adaptors/adaptors.h"
#include "adaptors/blocks/met_tilt_data.h"
#include "adaptors/blocks/record_blocks.h"
#include "adaptors/blocks/sensor_data.h"
#include "adaptors/blocks/waas_data.h"

MetClient::MetClient(OvDataTarget* target, OvRawDecoder* decoder)
    : Object("MetClient"), Adaptor_Target(target, decoder) {}

bool MetClient::Send(Object_Server& server, CL_Mesg code) {
    return Adaptor_Send<Met_Server, Met_Client>(*this, server, code,
                                                [this](Met_Server& s) { return Deliver(s); });
}

bool MetClient::Deliver(Met_Server& server) {
    Met_Data* record = server.getMet();
    if (!record) return false;
    // The record's text need not be terminated.
    const std::string text(record->text, strnlen(record->text, Met_Data::TEXT_SIZE));
    MetTiltData* sentence = reader_.MakeMetTiltData(text.c_str(), record->week);
    if (sentence) {
        // The values are read before the sentence is posted, so nothing here touches the sentence
        // after its Post.
        NotifyData* values = reader_.MakeSensorData(sentence);
        Post(sentence);
        // The casts choose the Post call by the block's concrete type. Null fails both casts and
        // the last test; a block of neither type is deleted here.
        if (auto* weather = dynamic_cast<WeatherData*>(values))
            Post(weather, On_Post_Failure::Delete);
        else if (auto* tilt = dynamic_cast<TiltData*>(values))
            Post(tilt, On_Post_Failure::Delete);
        else if (values)
            values->Delete();
    }
    // Reached also when no sentence was made, so the record goes back to the server either way.
    server.Free_Met(record);
    return true;
}

VoltageClient::VoltageClient(OvDataTarget* target, OvRawDecoder* decoder)
    : Object("VoltageClient"), Adaptor_Target(target, decoder) {}

bool VoltageClient::Send(Object_Server& server, CL_Mesg code) {
    return Adaptor_Send<Voltage_Server, Voltage_Client>(
        *this, server, code, [this](Voltage_Server& s) { return Deliver(s); });
}

bool VoltageClient::Deliver(Voltage_Server& server) {
    Voltage_Data* record = server.Get_Voltage();
    if (!record) return false;
    Post(new VoltageBlock(record));
    // The posted block holds its own copy, so the record can be freed now.
    server.Free_Voltage(record);
    return true;
}

WAASClient::WAASClient(OvDataTarget* target, OvRawDecoder* decoder)
    : Object("WAASClient"), Adaptor_Target(target, decoder) {}

bool WAASClient::Send(Object_Server& server, CL_Mesg code) {
    return Adaptor_Send<WAAS_Server, WAAS_Client>(*this, server, code,
                                                  [this](WAAS_Server& s) { return Deliver(s); });
}

bool WAASClient::Deliver(WAAS_Server& server) {
    WAAS_Data* record = server.Get_WAAS();
    if (!record) return false;
    Post(corrections_.Decode(*record));
    server.Free_WAAS(record);
    return true;
}
