/*
 * Program entry that drops every CLOSED register record through purgeMain and also shows failures
 * in a message box.
 */
#include "purge/FailureBox.h"
#include "purge/Purge.h"

int main(int argc, char** argv) {
    return vantor::purge::purgeMain(vantor::purge::Purge::SweepClosed, "Sweep_Closed_Records", argc,
                                    argv, vantor::purge::showFailureBox);
}
