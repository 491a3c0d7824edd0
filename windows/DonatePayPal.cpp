/*
 * Loads the donation picture on first demand and keeps it in one file-wide cache that tests can
 * clear.
 */
#include "windows/DonatePayPal.h"

#include "platform/framework/Services.h"

namespace {

QImage gPicture;

}  // namespace

QImage DonatePayPal() {
  if (gPicture.isNull()) gPicture = Framework::LoadPicture({"DonatePayPal.png"});
  return gPicture;
}

void ForgetDonatePayPal() {
  gPicture = QImage();
}
