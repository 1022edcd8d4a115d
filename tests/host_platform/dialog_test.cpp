// Hidden dialogs and the receiver-type list.
#include "platform/host/dialog.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/clock.h"
#include "platform/host/list_choice.h"
#include "platform/host/message_loop.h"
#include "platform/host/select_decoder_type.h"
#include "platform/terminal.h"

namespace {

using platform::Choice_List;
using platform::Message_Loop;

// A dialog with a one-shot timer, as a decoder instance keeps its request lock.
class One_Shot_Dialog : public CDialog {
  public:
    One_Shot_Dialog() : CDialog(101, nullptr) {}
    // Holds the running timer's id; 0 stands for no timer.
    UINT_PTR timer_id = 0;
    int timer_messages = 0;

  protected:
    // The field names the timer to stop, so KillTimer has to come before it is cleared. Without
    // the kill the timer would fire again after each further period.
    void OnTimer(UINT_PTR id) override {
        ++timer_messages;
        KillTimer(timer_id);
        timer_id = 0;
        CDialog::OnTimer(id);
    }
};

TEST(Dialog, CreateMakesAHiddenWindowThatGetsItsTimer) {
    platform::Fake_Clock clock;
    // The fake clock has to be in place before the timer is set, because the period must be
    // measured in the time that Advance moves.
    platform::Scoped_Clock scoped(clock);
    Message_Loop loop;
    std::vector<std::pair<UINT, WPARAM>> defaulted;
    // Collects what the window leaves to the default handling, which ends up in the loop's
    // handler.
    loop.Set_Handler([&](UINT m, WPARAM w, LPARAM) { defaulted.emplace_back(m, w); });

    One_Shot_Dialog dialog;
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
    ASSERT_TRUE(dialog.Create(101, nullptr));
    EXPECT_EQ(dialog.Template_Id(), 101u);
    EXPECT_TRUE(IsWindow(dialog.GetSafeHwnd()));
    EXPECT_FALSE(dialog.Create(101, nullptr)) << "the window exists already";

    dialog.timer_id = dialog.SetTimer(32115, 2000, nullptr);
    ASSERT_EQ(dialog.timer_id, 32115u);
    clock.Advance(2.0);
    loop.Pump_Pending();
    // Ten more seconds cover five further periods, so a timer still running would raise the count
    // above 1.
    clock.Advance(10.0);
    loop.Pump_Pending();
    EXPECT_EQ(dialog.timer_messages, 1);
    EXPECT_EQ(dialog.timer_id, 0u);
    // The handler passed the message on to the default handling.
    ASSERT_EQ(defaulted.size(), 1u);
    EXPECT_EQ(defaulted[0], (std::pair<UINT, WPARAM>{WM_TIMER, 32115}));
    EXPECT_EQ(dialog.DoModal(), IDCANCEL) << "a plain dialog offers no choice";
}

class Select_Decoder_Type_Test : public ::testing::Test {
  protected:
    // The order of these calls matters: it is the order in which the chooser sees the entries.
    void SetUp() override {
        dialog.Add(" Ashtech G12", 20);
        dialog.Add(" Ashtech GG24", 25);
        dialog.Add(" Ashtech Z12", 30);
        dialog.Add(" Ashtech uZ", 31);
    }
    // The chooser is static and outlives the fixture. Clearing it keeps a lambda that refers to a
    // finished test's locals from being called by the next test.
    void TearDown() override { CSelectDecoderType::Set_Chooser(nullptr); }

    CSelectDecoderType dialog{"Receiver type", nullptr};
};

TEST_F(Select_Decoder_Type_Test, ChooserSeesTheEntriesInOrderAndPicks) {
    Choice_List seen;
    CSelectDecoderType::Set_Chooser([&](const Choice_List& entries) {
        seen = entries;
        // Returns the id of the last entry, 31, and not its position in the list.
        return entries.back().second;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetSelected(), 31);
    EXPECT_EQ(seen, (Choice_List{{" Ashtech G12", 20},
                                 {" Ashtech GG24", 25},
                                 {" Ashtech Z12", 30},
                                 {" Ashtech uZ", 31}}));
}

TEST_F(Select_Decoder_Type_Test, ChooserAnswerIsTakenAsGiven) {
    // 99 is not among the added ids, yet it is accepted; the dialog does not check the answer
    // against its entries.
    CSelectDecoderType::Set_Chooser([](const Choice_List&) { return 99; });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetSelected(), 99);
    // -1 is the answer that means no choice, and it also replaces the 99 selected before.
    CSelectDecoderType::Set_Chooser([](const Choice_List&) { return -1; });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.GetSelected(), -1);
}

TEST_F(Select_Decoder_Type_Test, NoChooserAndNoTerminalMeansNoChoice) {
    // The expected cancel depends on there being nobody to ask, so the test does not apply when
    // standard input is a terminal.
    if (platform::Stdin_Is_Terminal()) GTEST_SKIP() << "standard input is a terminal";
    EXPECT_EQ(dialog.GetSelected(), -1);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.GetSelected(), -1);
}

TEST(List_Choice, ShowsTheCaptionAndNumberedEntries) {
    // The answer is the number shown, counted from 1, while the result is the entry's id: 2
    // selects the second entry and gives 25.
    std::istringstream in("2\n");
    std::ostringstream out;
    Choice_List entries{{" Ashtech G12", 20}, {" Ashtech GG24", 25}};
    EXPECT_EQ(platform::Choose_From_List("Receiver type", entries, in, out), 25);
    EXPECT_NE(out.str().find("Receiver type\n"), std::string::npos);
    EXPECT_NE(out.str().find("  1) Ashtech G12\n  2) Ashtech GG24\n"), std::string::npos);
}

TEST(List_Choice, ReadsUntilAListedNumberOrGivesUp) {
    const Choice_List entries{{"a", 20}, {"b", 25}, {"c", 30}};
    struct Case {
        const char* input;
        int expected;
    };
    // Numbers outside 1 to 3 are passed over, so "0", "4" and "-1" are skipped and "3" gives 30.
    // "2x" is refused as a whole and not read as 2, so the next line decides and gives 20. Spaces
    // and a carriage return around a number do no harm. Input that ends without a listed number
    // gives -1.
    const Case cases[] = {
        {"3\n", 30},     {" 1 \r\n", 20}, {"x\n2\n", 25}, {"0\n4\n-1\n3\n", 30},
        {"2x\n1\n", 20}, {"\n", -1},      {"", -1},       {"9\n", -1},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.input);
        std::ostringstream out;
        EXPECT_EQ(platform::Choose_From_List("t", entries, in, out), c.expected) << c.input;
    }
    // The input would pick the first entry of a filled list, so the -1 comes from the list being
    // empty.
    std::istringstream in("1\n");
    std::ostringstream out;
    EXPECT_EQ(platform::Choose_From_List("t", {}, in, out), -1) << "empty list";
}

}  // namespace
