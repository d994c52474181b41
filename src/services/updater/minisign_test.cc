/*
 * Tests the parser and the check with two kinds of input: signatures made at run time by the real
 * minisign program, once per signature form, and hand-built texts that break the format's rules.
 * The fixture makes a fresh key pair and a package file in a temporary directory and signs that
 * file on demand; the refusing tests then change the package bytes, the comment, the key or the
 * form flag before they call verify. The parameterised tests are skipped without the program,
 * while the plain ones do not need it and run anyway.
 */
#include "services/updater/minisign.hh"

#include <gtest/gtest.h>

#include "base/testing/temp_dir.hh"
#include "services/updater/testing/minisign_tool.hh"

namespace sanvelora::updater {
namespace {

using testing::SignatureForm;

std::span<const std::uint8_t> bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The package exists twice with the same bytes: the tool signs the file on disk, and the tests
// verify the string in package_.
class MinisignTest : public ::testing::TestWithParam<SignatureForm> {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, so the key making below, which would throw without the
    // program, is not reached and the test body does not run.
    if (!testing::minisign_available()) GTEST_SKIP() << "the minisign program is not installed";
    key_ = testing::make_minisign_key(dir_.path());
    auto parsed = parse_public_key(key_.configured_pubkey);
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    public_key_ = parsed.value();
    // The literal is split after \x7f because the hex escape would otherwise take the E as one
    // more digit. 1 + 18 characters make the 19, and the filler brings the package to 100019
    // bytes.
    package_ = std::string(
                   "\x7f"
                   "ELF package bytes\n",
                   19) +
               std::string(100000, 'x');
    testing::write_file(dir_ / "package", package_);
  }

  // A signature that does not parse is recorded as a failure, and an empty one is returned so that
  // value() is not called on a failed result.
  MinisignSignature sign(SignatureForm form, const std::string& comment = "timestamp:1700000000") {
    auto sig = parse_signature(testing::minisign_sign(key_, dir_ / "package", form, comment));
    EXPECT_TRUE(sig.ok()) << sig.error();
    return sig.ok() ? sig.value() : MinisignSignature{};
  }

  sanvelora::testing::TempDir dir_;
  testing::MinisignKeyPair key_;
  MinisignPublicKey public_key_;
  std::string package_;
};

TEST_P(MinisignTest, AcceptsTheSignedFileAndReadsTheForm) {
  // The tab in the comment checks that the text comes back whole and is not cut at white space.
  MinisignSignature sig = sign(GetParam(), "timestamp:1700000000\tfile:package");
  EXPECT_EQ(sig.prehashed, GetParam() == SignatureForm::Prehashed);
  EXPECT_EQ(sig.trusted_comment, "timestamp:1700000000\tfile:package");
  auto result = verify(bytes(package_), sig, public_key_);
  EXPECT_TRUE(result.ok()) << result.error();
}

TEST_P(MinisignTest, RefusesAFileWithOneByteChangedOrCut) {
  MinisignSignature sig = sign(GetParam());
  // For the 100019-byte package these are offsets 0, 50009 and 100018: the first byte, the middle
  // and the last.
  for (std::size_t at : {std::size_t{0}, package_.size() / 2, package_.size() - 1}) {
    std::string changed = package_;
    changed[at] ^= 0x01;
    auto result = verify(bytes(changed), sig, public_key_);
    ASSERT_FALSE(result.ok()) << "byte " << at;
    EXPECT_EQ(result.error(), "the update's signature does not match the downloaded file");
  }
  // One byte less and one byte more: a change of length alone must be refused too, even a single
  // trailing newline.
  EXPECT_FALSE(verify(bytes(package_.substr(0, package_.size() - 1)), sig, public_key_).ok());
  EXPECT_FALSE(verify(bytes(package_ + "\n"), sig, public_key_).ok());
}

TEST_P(MinisignTest, RefusesAnAlteredTrustedComment) {
  MinisignSignature sig = sign(GetParam(), "timestamp:1700000000");
  // The file signature still fits the package, so only the global signature can notice this
  // change. The exact message below shows which of the two checks refused.
  sig.trusted_comment = "timestamp:1800000000";
  auto result = verify(bytes(package_), sig, public_key_);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "the update signature's trusted comment does not verify");
}

TEST_P(MinisignTest, RefusesASignatureMadeWithAnotherKey) {
  // make_minisign_key uses fixed file names, so a second key pair needs its own directory to stay
  // apart from the fixture's.
  sanvelora::testing::TempDir other_dir;
  auto other = testing::make_minisign_key(other_dir.path());
  auto sig = parse_signature(testing::minisign_sign(other, dir_ / "package", GetParam()));
  ASSERT_TRUE(sig.ok());
  auto result = verify(bytes(package_), sig.value(), public_key_);
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error().find("not with the trusted key"), std::string::npos) << result.error();

  // The same key id with another key's bytes still fails on the signature itself.
  MinisignSignature forged = sig.value();
  forged.key_id = public_key_.key_id;
  EXPECT_FALSE(verify(bytes(package_), forged, public_key_).ok());
}

TEST_P(MinisignTest, ASignatureOfTheOtherFormIsNotTakenForThisOne) {
  // Flipping the form flag makes the check run over the wrong message, so it must fail.
  MinisignSignature sig = sign(GetParam());
  sig.prehashed = !sig.prehashed;
  EXPECT_FALSE(verify(bytes(package_), sig, public_key_).ok());
}

// Each TEST_P above runs once per form; the lambda ends the test names in Legacy or Prehashed
// where gtest would put an index.
INSTANTIATE_TEST_SUITE_P(BothForms, MinisignTest, ::testing::Values(SignatureForm::Legacy, SignatureForm::Prehashed),
                         [](const auto& info) { return info.param == SignatureForm::Legacy ? "Legacy" : "Prehashed"; });

TEST(MinisignPublicKey, ReadsTheConfiguredFormAndTheBareKeyLine) {
  // A key file as the signing tool writes it, and its bare second line.
  const std::string file =
      "untrusted comment: minisign public key ABFD2E491EA4FEC5\n"
      "RWTF/qQeSS79q2o5vwd+73CfnCJ0cqEccO+qOMKj9kBsETiFjwLFXVNK\n";
  auto from_file = parse_public_key(testing::base64(file));
  ASSERT_TRUE(from_file.ok()) << from_file.error();
  EXPECT_EQ(testing::base64(file).size(), 152u);
  // The key id is printed most significant byte first; stored as the tool stores it.
  EXPECT_EQ(from_file.value().key_id, (KeyId{0xC5, 0xFE, 0xA4, 0x1E, 0x49, 0x2E, 0xFD, 0xAB}));
  auto from_line = parse_public_key("RWTF/qQeSS79q2o5vwd+73CfnCJ0cqEccO+qOMKj9kBsETiFjwLFXVNK");
  ASSERT_TRUE(from_line.ok()) << from_line.error();
  EXPECT_EQ(from_line.value().key, from_file.value().key);
}

TEST(MinisignPublicKey, RejectsMalformedKeys) {
  // A key line has to decode to 2 + 8 + 32 = 42 bytes: algorithm, key id and key. "AAAA" gives
  // only 3 bytes and a hundred 'A's give 75.
  for (const std::string& text : {
           std::string(""),
           std::string("not base64 at all!"),
           testing::base64("just one line\n"),
           testing::base64("untrusted comment: x\nAAAA\n"),
           // A signature line where a key line belongs: right alphabet, wrong length and algorithm.
           testing::base64("untrusted comment: x\n" + std::string(100, 'A') + "\n"),
       }) {
    EXPECT_FALSE(parse_public_key(text).ok()) << text;
  }
}

// Parsing looks at the layout and not at the cryptography, so filler letters can stand in for the
// key id and both signatures.
TEST(MinisignSignatureFile, ReadsTheFormAndRejectsMalformedFiles) {
  using testing::base64;
  // The 72 filler bytes are 8 for the key id and 64 for the signature, 74 with the algorithm.
  const std::string sig_line = base64("ED" + std::string(72, 'k'));  // algorithm, key id, signature
  const std::string global = base64(std::string(64, 'g'));
  auto file = [](const std::string& l1, const std::string& l2, const std::string& l3, const std::string& l4) {
    return l1 + "\n" + l2 + "\n" + l3 + "\n" + l4 + "\n";
  };
  auto good = parse_signature(file("untrusted comment: c", sig_line, "trusted comment: t c", global));
  ASSERT_TRUE(good.ok()) << good.error();
  EXPECT_TRUE(good.value().prehashed);
  EXPECT_EQ(good.value().trusted_comment, "t c");
  EXPECT_FALSE(
      parse_signature(file("untrusted comment: c", base64("Ed" + std::string(72, 'k')), "trusted comment: t", global))
          .value()
          .prehashed);
  // After the empty text, the entries go through the file in turn: a wrong prefix on line one, a
  // wrong prefix on line three, 62 bytes in place of 74, an unknown algorithm, a global signature
  // of 63 bytes, a stray character after the base64, and a file that stops after two lines.
  for (const std::string& text : {
           std::string(""),
           file("comment: c", sig_line, "trusted comment: t", global),
           file("untrusted comment: c", sig_line, "comment: t", global),
           file("untrusted comment: c", base64("ED" + std::string(60, 'k')), "trusted comment: t", global),
           file("untrusted comment: c", base64("EX" + std::string(72, 'k')), "trusted comment: t", global),
           file("untrusted comment: c", sig_line, "trusted comment: t", base64(std::string(63, 'g'))),
           file("untrusted comment: c", sig_line + "!", "trusted comment: t", global),
           "untrusted comment: c\n" + sig_line + "\n",
       }) {
    EXPECT_FALSE(parse_signature(text).ok()) << text;
  }
}

}  // namespace
}  // namespace sanvelora::updater
