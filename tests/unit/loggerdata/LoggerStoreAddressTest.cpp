#include "siblings/driversupport/store/LoggerStoreAddress.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(LoggerStoreAddressTest, AnAddressThatNamesNeitherFileNorServerHasNoStore)
{
    std::string error;
    EXPECT_TRUE(OpenLoggerNodes({}, error).empty());
    EXPECT_FALSE(error.empty());
}

TEST(LoggerStoreAddressTest, AFileIsOneStoreKnownByItsPath)
{
    const LoggerStoreAddress address{"folder/plant.zrlog", {}};
    std::string error;
    EXPECT_EQ(OpenLoggerNodes(address, error).size(), 1u) << error;
    EXPECT_EQ(LoggerNodeNames(address), std::vector<std::string>{"folder/plant.zrlog"});
}

TEST(LoggerStoreAddressTest, AServerIsKnownByNothingSecret)
{
    const std::vector<std::string> names = LoggerNodeNames({{},
                                                            {"host=db1 port=7 dbname=plant user=me password=s3cret",
                                                             "postgresql://me:s3cret@db2/plant", "unreadable s3cret"}});
    ASSERT_EQ(names.size(), 3u);
    for (const std::string& name : names) {
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(name.find("s3cret"), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace zr
