/*
 * Gives each test a system root of its own and a host folder next to it that programs see as drive
 * T:. SetUp makes both, maps the drive and only then sets up the current directory. The file
 * helpers work below tree_ and return host paths, which tests compare with what the path functions
 * report; TearDown deletes both trees.
 */
#pragma once
// A fresh system root with a temporary host tree mapped as drive T:.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/fs/drives.h"
#include "platform/fs/path.h"
#include "platform/root/root.h"

namespace plat::fs::testing {

class FsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = root::MakeTestRoot();
    std::string templ = root_ + "-tree-XXXXXX";
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    tree_ = templ;
    ASSERT_TRUE(MapDrive('T', tree_));
    InitCurrentDirectory();
  }
  void TearDown() override {
    // A test may have moved the working directory into the tree, so the process steps out before
    // the delete.
    int rc = chdir("/");
    (void)rc;
    std::string cmd = "rm -rf '" + tree_ + "' '" + root_ + "'";
    rc = system(cmd.c_str());
  }
  // Creates a host file (and its folders) below the tree with the given content.
  std::string MakeFile(const std::string& rel, const std::string& content = "x") {
    // "a/b.txt" passes "a"; a name without a slash passes an empty string, which creates nothing.
    MakeDirs(rel.substr(0, rel.rfind('/') == std::string::npos ? 0 : rel.rfind('/')));
    std::string path = tree_ + "/" + rel;
    FILE* f = fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr) << path;
    if (f) {
      fwrite(content.data(), 1, content.size(), f);
      fclose(f);
    }
    return path;
  }
  std::string MakeDirs(const std::string& rel) {
    std::string path = tree_;
    size_t i = 0;
    while (i < rel.size()) {
      size_t j = rel.find('/', i);
      if (j == std::string::npos) j = rel.size();
      path += "/" + rel.substr(i, j - i);
      mkdir(path.c_str(), 0755);
      i = j + 1;
    }
    return path;
  }
  std::string root_, tree_;
};

}  // namespace plat::fs::testing
