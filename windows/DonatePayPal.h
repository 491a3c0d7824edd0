#pragma once

#include <QImage>

// The donation picture, "DonatePayPal.png" in the application resource folder. Once
// found it is kept, unchanged, for the rest of the run; while it is missing or
// unreadable each call looks for it again and gives a null picture.
QImage DonatePayPal();

// Forgets a picture found before, so that a test starts as a fresh run does.
void ForgetDonatePayPal();
