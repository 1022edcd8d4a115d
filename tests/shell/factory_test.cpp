// The module entry, the decoder factory and the model table.
#include <gtest/gtest.h>

#include <string>

#include "decode/ashtech/models.h"
#include "decode/ashtech/nordivane.h"
#include "platform/clock.h"
#include "platform/host/host_application.h"
#include "platform/host/message_loop.h"
#include "platform/host/select_decoder_type.h"
#include "platform/kernel/stream_source.h"
#include "shell/ashtech_raw.h"
#include "shell/raw_factory.h"

namespace {

// A host object that has no interface manager.
class Bare_Host : public OvUnknown {
  public:
    // Counts the question and answers with nothing, so a test can tell a refusal after asking from
    // one without asking.
    OvUnknown* GetInterface(int) override {
        ++asked;
        return nullptr;
    }
    int Release() override { return 0; }
    int asked = 0;
};

class Factory_Test : public ::testing::Test {
  protected:
    // The chooser and the factory are shared by the whole process. Resetting them here also works
    // when a test ends early, so the next test starts without a leftover chooser or host.
    ~Factory_Test() override {
        CSelectDecoderType::Set_Chooser(nullptr);
        factory.Set_Host(nullptr);
    }

    // A fresh instance's decoder for the settings, with the class it was built as.
    struct Built {
        std::string class_name;
        int chosen = 0;
        int frequencies = 0;
    };
    // The instance lives only within this call, so the class name and numbers are copied out
    // rather than a pointer to the decoder. The settings are passed by reference because the
    // choice from the list is written back to them.
    Built Build(DecoderSettings& settings) {
        CAshtechRaw raw;
        // Success is expected even when no decoder comes out of it, as for model type 0; the empty
        // class name then tells the difference.
        EXPECT_TRUE(raw.CreateReceiverDecoder(&settings));
        Built b;
        b.chosen = raw.Chosen_Model_Type();
        // Without a decoder this still answers, with 1.
        b.frequencies = raw.GetFrequencies(1);
        if (Decoder* d = raw.GetDecoder()) {
            for (const char* name :
                 {Ashtech_Z12::CLASS_NAME, Ashtech_CA12::CLASS_NAME, Ashtech_GG24::CLASS_NAME,
                  Ashtech_Z18::CLASS_NAME, Nordivane_2200::CLASS_NAME})
                if (d->IsInheritedFrom(name)) b.class_name = name;
            // Each of the decoders, the Nordivane one included, has to be an Ashtech and must
            // leave receiver control switched on.
            auto* ashtech = dynamic_cast<Ashtech*>(d);
            EXPECT_TRUE(ashtech && !ashtech->no_receiver_control) << "built for receiver control";
        }
        return b;
    }

    // Members go in reverse order, so the scoped clock ends before the clock it was given.
    platform::Fake_Clock clock;
    platform::Scoped_Clock scoped{clock};
    platform::Message_Loop loop;
    CAshtechRawFactory& factory = CAshtechRawFactory::Instance();
};

TEST_F(Factory_Test, ModelTypesChooseTheReceiverDecoderWithoutAsking) {
    // Any call of the chooser is a failure here, since only the type -1 may open the list.
    CSelectDecoderType::Set_Chooser([](const platform::Choice_List&) {
        ADD_FAILURE() << "no list for a given model type";
        return -1;
    });
    struct Case {
        int model_type;
        std::string class_name;
        int frequencies;
    };
    // Several numbers lead to one decoder class: 30, 31, 146 and 148 all give the Z12. Type 0
    // gives none and still reports one frequency.
    const Case cases[] = {
        {146, Ashtech_Z12::CLASS_NAME, 3},   {148, Ashtech_Z12::CLASS_NAME, 3},
        {30, Ashtech_Z12::CLASS_NAME, 3},    {31, Ashtech_Z12::CLASS_NAME, 3},
        {35, Ashtech_Z18::CLASS_NAME, 3},    {20, Ashtech_CA12::CLASS_NAME, 1},
        {140, Ashtech_CA12::CLASS_NAME, 1},  {25, Ashtech_GG24::CLASS_NAME, 1},
        {147, Ashtech_GG24::CLASS_NAME, 1},  {40, Nordivane_2200::CLASS_NAME, 3},
        {41, Nordivane_2200::CLASS_NAME, 3}, {0, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model_type);
        DecoderSettings settings;
        settings.model_type = c.model_type;
        // A value that no receiver code uses here, so that any write to the field would show.
        settings.host_receiver_code = -1;
        Built b = Build(settings);
        EXPECT_EQ(b.class_name, c.class_name);
        EXPECT_EQ(b.chosen, c.model_type);
        EXPECT_EQ(b.frequencies, c.frequencies);
        EXPECT_EQ(settings.model_type, c.model_type) << "the settings stay as given";
        EXPECT_EQ(settings.host_receiver_code, -1);
    }
}

TEST_F(Factory_Test, OpenModelIsChosenFromTheListAndWrittenBack) {
    platform::Choice_List offered;
    // Keeps the list for the comparison below and picks by label, so the test does not take the
    // number 31 for granted when choosing. The labels begin with a blank.
    CSelectDecoderType::Set_Chooser([&](const platform::Choice_List& entries) {
        offered = entries;
        for (const auto& [label, id] : entries)
            if (label == " Ashtech uZ") return id;
        return -1;
    });
    DecoderSettings settings;
    settings.caption = "Receiver 1";
    // The value -1 leaves the model open and causes the list to be shown.
    settings.model_type = -1;
    Built b = Build(settings);
    // Order and labels are part of the check. Type 35 is not offered, although the factory can
    // build it when it is given.
    EXPECT_EQ(offered, (platform::Choice_List{{" Ashtech G12", 20},
                                              {" Ashtech GG24", 25},
                                              {" Ashtech Z12", 30},
                                              {" Ashtech uZ", 31}}));
    EXPECT_EQ(b.chosen, 31);
    EXPECT_EQ(settings.model_type, 31);
    // The choice sets two fields: the model type takes the list's number 31, the host code its
    // counterpart 148.
    EXPECT_EQ(settings.host_receiver_code, 148);
    EXPECT_EQ(b.class_name, Ashtech_Z12::CLASS_NAME);
    EXPECT_EQ(b.frequencies, 3);
}

TEST_F(Factory_Test, WhatTheListAnswersDecidesCodeAndDecoder) {
    struct Case {
        int picked;
        int host_code;  // settings start with 7
        std::string class_name;
    };
    // Only the four types 20, 25, 30 and 35 change the host code. The answer 146 builds a decoder
    // but leaves the 7, while -1 and 99 leave it and build nothing.
    const Case cases[] = {
        {20, 140, Ashtech_CA12::CLASS_NAME},
        {25, 147, Ashtech_GG24::CLASS_NAME},
        {30, 146, Ashtech_Z12::CLASS_NAME},
        {35, 148, Ashtech_Z18::CLASS_NAME},
        {-1, 7, ""},
        {146, 7, Ashtech_Z12::CLASS_NAME},
        {99, 7, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picked);
        CSelectDecoderType::Set_Chooser([&](const platform::Choice_List&) { return c.picked; });
        DecoderSettings settings;
        settings.model_type = -1;
        settings.host_receiver_code = 7;
        Built b = Build(settings);
        // The answer is written back whatever it is, even -1 or a number without a decoder.
        EXPECT_EQ(settings.model_type, c.picked);
        EXPECT_EQ(settings.host_receiver_code, c.host_code);
        EXPECT_EQ(b.class_name, c.class_name);
    }
}

TEST_F(Factory_Test, FactorySlots) {
    EXPECT_STREQ(factory.GetName(), "Ashtech");
    for (int id : {0, 102, 788, -1}) EXPECT_EQ(factory.GetInterface(id), nullptr) << id;

    // The arguments differ between the two calls, yet both give the same kind of instance.
    OvRawDecoder* a = factory.CreateRawDecoder(0, 0);
    OvRawDecoder* b = factory.CreateDecoder(5, 6, 7);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b) << "a new instance each call";
    for (OvRawDecoder* raw : {a, b}) {
        EXPECT_STREQ(raw->GetTypeName(), "Ashtech");
        auto* instance = static_cast<CAshtechRaw*>(raw);
        EXPECT_TRUE(IsWindow(instance->GetSafeHwnd())) << "created with its hidden window";
        // The factory has already called for the window, so a second Create must refuse rather
        // than make another.
        EXPECT_FALSE(raw->Create(nullptr)) << "the window exists already";
        EXPECT_EQ(raw->GetDecoder(), nullptr);
        // Destroy is the last use of each instance; nothing deletes the pointer afterwards.
        EXPECT_EQ(raw->Destroy(), 0);
    }
}

TEST_F(Factory_Test, LoadAppRegistersTheFactoryAndReleaseUnregistersIt) {
    platform::Host_Application host;
    // The host counts the references it gives out, which lets the checks below compare what was
    // taken with what was returned.
    ASSERT_EQ(Load_App(host.Hand_Over()), 0);
    EXPECT_EQ(host.Registered(OvDecoderFactory::REGISTRATION_ID),
              static_cast<OvUnknown*>(&factory));
    EXPECT_EQ(host.All_Registered(OvDecoderFactory::REGISTRATION_ID).size(), 1u);
    // The factory keeps the interface manager it was given. The inner cast selects which base of
    // the host is meant, since the addresses of its bases may differ.
    EXPECT_EQ(factory.Host(), static_cast<OvUnknown*>(static_cast<OvInterMan*>(&host)));
    EXPECT_EQ(host.References(), 0) << "LoadApp gave back what it took";

    // Undoes the registration through the kept host. The counts must be balanced in both
    // directions: nothing still held and nothing released twice.
    EXPECT_EQ(factory.Release(), 0);
    EXPECT_EQ(host.Registered(OvDecoderFactory::REGISTRATION_ID), nullptr);
    EXPECT_EQ(host.References(), 0);
    EXPECT_EQ(host.Excess_Releases(), 0);
    EXPECT_EQ(host.Registrations(), 1);
    EXPECT_EQ(host.Unregistrations(), 1);
}

TEST_F(Factory_Test, HostWithoutInterfaceManagerGetsNothing) {
    Bare_Host bare;
    // The host is asked once, has no manager to offer, and loading fails before the factory's own
    // host is set.
    EXPECT_EQ(Load_App(&bare), -1);
    EXPECT_EQ(bare.asked, 1);
    EXPECT_EQ(factory.Host(), nullptr) << "nothing changed";
    EXPECT_EQ(Load_App(nullptr), -1);
    EXPECT_EQ(factory.Release(), -1) << "no host at all";
    // Sets the host directly, past Load_App, to reach the case where a host exists at Release but
    // yields no manager.
    factory.Set_Host(&bare);
    EXPECT_EQ(factory.Release(), -1);
}

}  // namespace

namespace {

TEST(Factory_Quiet_Start, ModelPickedFromTheListBecomesTheReceiverNumber) {
    platform::Fake_Clock clock;
    platform::Scoped_Clock scoped{clock};
    platform::Message_Loop loop;
    CSelectDecoderType::Set_Chooser([](const platform::Choice_List&) { return 25; });
    Memory_Source source{{}};
    CAshtechRaw raw;
    // The -1 goes through the list, which answers 25. The decoder must carry the number for that
    // answer, not the value that was passed in.
    ASSERT_TRUE(raw.InitDirect(&source, nullptr, -1, 0, false, ""));
    ASSERT_NE(raw.GetDecoder(), nullptr);
    EXPECT_EQ(raw.GetDecoder()->decoder_number, DN_GG24) << "not the -1 that asked for the list";
    CSelectDecoderType::Set_Chooser(nullptr);
    // Stopped while the source still exists, as the decoder is connected to it.
    raw.Stop();
}

}  // namespace
