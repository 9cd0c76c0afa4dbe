/*
 * Runs the real program as a new user, changes the Music row in the options box with the keyboard,
 * then checks the saved state file and, after a restart, the row's picture and a second save.
 * Screenshots are compared only inside the Music row's box, by mean channel difference, so
 * movement elsewhere on screen does not count.
 */
#include "tests/e2e/new_user.h"

namespace e2e {
namespace {

// Region of the Music row in the options box's picture; every comparison below is limited to it.
constexpr Box kMusicRow{84, 166, 472, 26};

void CursorToMusic() {
    // Two Down presses move the cursor to the Music row, 200 ms apart so that each is taken on its
    // own.
    for (int row = 0; row < 2; ++row) {
        RealProgram::Hold("Down");
        RealProgram::Wait(200);
    }
}

// The music step set in the options box is saved when the box closes; the
// next start shows it and saves it again.
TEST(NewUser, FindsTheMusicStepChangedInTheOptionsAfterARestart) {
    NewUser user;
    user.Start();
    ASSERT_TRUE(NewUser::IsTitle(NewUser::ShotWhen("options-title", 15, NewUser::IsTitle)));
    ASSERT_TRUE(NewUser::ShowsOptions(NewUser::OpenOptions("options")));
    CursorToMusic();
    Frame loud = NewUser::Shot("options-music-loud");
    RealProgram::Hold("space");  // Loud to Normal
    Frame normal = NewUser::ShotWhen("options-music-normal", 10,
                                     [&](const Frame& f) { return f.Difference(loud, kMusicRow) > 2; });
    EXPECT_GT(normal.Difference(loud, kMusicRow), 2) << "the Music row changes";
    EXPECT_EQ(user.State(), "") << "nothing is saved while the box is open";

    RealProgram::Hold("Escape");
    ASSERT_TRUE(WaitFor(10, [&] { return !user.State().empty(); })) << "closing the box saves";
    std::vector<std::string> fields = StateFields(user.State());
    ASSERT_EQ(fields.size(), 203u);
    EXPECT_EQ(fields[7], "1") << "the music step Normal";
    EXPECT_TRUE(NewUser::IsTitle(NewUser::ShotWhen("options-closed", 10, [](const Frame& f) {
        return NewUser::IsTitle(f) && f.Share(kBackdrop) < 0.01;
    })));
    ASSERT_EQ(Press("F4"), 0);
    EXPECT_EQ(user.ExitStatus(), 0);

    user.Start();
    ASSERT_TRUE(NewUser::IsTitle(NewUser::ShotWhen("options-title-again", 15, NewUser::IsTitle)));
    ASSERT_TRUE(NewUser::ShowsOptions(NewUser::OpenOptions("options-again")));
    CursorToMusic();
    Frame again = NewUser::Shot("options-music-again");
    EXPECT_LT(again.Difference(normal, kMusicRow), 1) << "the Music row shows Normal";
    EXPECT_GT(again.Difference(loud, kMusicRow), 2);
    // Removing the state file lets the wait below see only a save made by this close, since the
    // old file would already be non-empty.
    std::remove(user.folder.File(".briskostate").c_str());
    RealProgram::Hold("Escape");
    ASSERT_TRUE(WaitFor(10, [&] { return !user.State().empty(); })) << "closing the box saves";
    EXPECT_EQ(StateFields(user.State()), fields) << "the loaded settings, saved again";
    ASSERT_EQ(Press("F4"), 0);
    EXPECT_EQ(user.ExitStatus(), 0);
}

}  // namespace
}  // namespace e2e
