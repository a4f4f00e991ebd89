/*
 * Program entry that empties every register record's deleted stamp through purgeMain and also
 * shows failures in a message box.
 */
#include "purge/FailureBox.h"
#include "purge/Purge.h"

int main(int argc, char** argv) {
    return vantor::purge::purgeMain(vantor::purge::Purge::ResetDeleted, "Reset_Deleted_Entries",
                                    argc, argv, vantor::purge::showFailureBox);
}
