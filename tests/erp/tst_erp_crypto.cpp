/*
 * Compares SHA-256, HMAC and PBKDF2 results with known vectors, as lower-case hex. The tests build
 * on one another: PBKDF2 repeats HMAC, and HMAC is made of SHA-256, so when several fail the
 * lowest one is the place to look first. No state is shared between them.
 */
#include "Pbkdf2.h"
#include "Sha256.h"

#include <QTest>

// The hash behind the role password check, against published test vectors: the FIPS 180-4
// examples, RFC 4231 for HMAC, RFC 7914 and the usual PBKDF2-HMAC-SHA256 vectors.
class TestErpCrypto : public QObject {
    Q_OBJECT

private:
    // Takes any byte container with data() and size(). toHex() writes lower case, so the expected
    // literals must be in lower case too.
    template <typename Bytes> static QByteArray hex(const Bytes& bytes) {
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()))
            .toHex();
    }

private slots:
    void sha256_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("digest");
        QTest::newRow("empty") << QByteArray()
                               << QByteArray(
                                      "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca49599"
                                      "1b7852b855");
        QTest::newRow("abc") << QByteArray("abc")
                             << QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff"
                                           "61f20015ad");
        // The message has 56 bytes. With the padding byte and the eight-byte length that makes 65,
        // one more than a block holds, so a second block is needed.
        QTest::newRow("two blocks")
            << QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")
            << QByteArray("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
        // 55 + 1 + 8 = 64: the longest message that still fits into one block together with its
        // padding.
        QTest::newRow("55 bytes, padding fills the block")
            << QByteArray(55, 'a')
            << QByteArray("9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318");
        // The message leaves no room in its block, so the padding makes up a second block by
        // itself.
        QTest::newRow("64 bytes, one whole block")
            << QByteArray(64, 'a')
            << QByteArray("ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb");
    }

    void sha256() {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, digest);
        QCOMPARE(hex(erp::crypto::Sha256::hash(message.constData(), std::size_t(message.size()))),
                 digest);
    }

    void sha256FedInPieces() {
        const QByteArray message(1000, 'x');
        erp::crypto::Sha256 pieces;
        // Seven does not divide the block size of 64, so pieces straddle block borders and bytes
        // must be buffered between calls. 1000 is 142 times 7 plus 6, hence the qMin for the last
        // piece.
        for (qsizetype at = 0; at < message.size(); at += 7)
            pieces.add(message.constData() + at,
                       std::size_t(qMin<qsizetype>(7, message.size() - at)));
        QCOMPARE(hex(pieces.finish()),
                 hex(erp::crypto::Sha256::hash(message.constData(), std::size_t(message.size()))));
    }

    void hmac() {
        // RFC 4231, test case 2.
        QCOMPARE(hex(erp::crypto::hmacSha256("Jefe", "what do ya want for nothing?")),
                 QByteArray("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"));
    }

    void pbkdf2_data() {
        QTest::addColumn<int>("iterations");
        QTest::addColumn<QByteArray>("key");
        QTest::newRow("1") << 1
                           << QByteArray("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987c"
                                         "b70be17b");
        QTest::newRow("2") << 2
                           << QByteArray("ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a"
                                         "95474c43");
        QTest::newRow("4096") << 4096
                              << QByteArray("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a496"
                                            "3873aa98134a");
    }

    void pbkdf2() {
        QFETCH(int, iterations);
        QFETCH(QByteArray, key);
        // 32 bytes are exactly one HMAC-SHA256 output, so a single block of the derivation is
        // tested here.
        QCOMPARE(hex(erp::crypto::pbkdf2HmacSha256("password", "salt", iterations, 32)), key);
    }

    void pbkdf2LongerThanOneBlock() {
        // RFC 7914, section 11: 64 bytes, two blocks of the underlying HMAC.
        QCOMPARE(hex(erp::crypto::pbkdf2HmacSha256("passwd", "salt", 1, 64)),
                 QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                            "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"));
    }

    void constantTimeEqual() {
        const std::uint8_t a[] = {1, 2, 3, 4};
        // Differs from a in the last byte alone, so a comparison that stopped short of the full
        // size would call them equal. The test checks the result, not the time taken.
        const std::uint8_t b[] = {1, 2, 3, 5};
        QVERIFY(erp::crypto::constantTimeEqual(a, a, sizeof a));
        QVERIFY(!erp::crypto::constantTimeEqual(a, b, sizeof a));
    }
};

QTEST_APPLESS_MAIN(TestErpCrypto)
#include "tst_erp_crypto.moc"
