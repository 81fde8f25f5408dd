/*
 * Builds the demo organizations and their funds once, from a fixed table of texts. organizations()
 * walks entries() in order and numbers each entry from 1. makeOrganization turns that number into
 * ids and picture names, and numbers the funds from 1 within each organization. The descriptions
 * are HTML templates whose image sources begin with "{{BASE}}"; the organization endpoints pass
 * them through fillBaseAddress with the request's base URL. Both lists are function-local statics,
 * built on the first call and shared after that.
 */
#include "OrganizationSeed.h"

#include <string>

namespace {

struct FundSeed {
    std::string name;
    std::string purpose;
};

// The raw texts of one organization. `mission` is spliced in before an added "。", so it carries no
// full stop of its own, while `work` is inserted as it stands and keeps its own.
struct OrganizationSeedEntry {
    std::string name;
    std::string founded;
    std::string mission;
    std::string work;
    std::vector<FundSeed> funds;
};

// The order of this table decides every id. The third entry becomes "ORG-3", so putting an entry
// before the end renumbers the ids and picture names of every entry after it.
const std::vector<OrganizationSeedEntry>& entries() {
    static const std::vector<OrganizationSeedEntry> all{
        {"晨光公益基金会",
         "2008年",
         "让每一个孩子都有机会在晨光里读书、长大",
         "长期在西南山区开展营养午餐、图书角和乡村教师培训项目，已覆盖三百余所乡村学校。",
         {{"晨光助学基金", "资助家庭困难的中小学生完成学业，按学期发放助学金。"},
          {"乡村儿童营养基金", "为山区小学提供营养午餐和课间加餐，改善孩子们的身体状况。"},
          {"晨光医疗救助基金", "为患重病的困难儿童提供医疗费用救助。"}}},
        {"山海慈善会",
         "2011年",
         "扶危济困，守望相助",
         "在受灾地区开展应急救援与灾后重建，在偏远乡村开展安全饮水和危房改造项目。",
         {{"山海扶贫基金", "支持乡村特色产业和小额互助金，帮助困难家庭稳定增收。"},
          {"灾害应急救援基金", "在灾害发生后第一时间采购和运送救灾物资。"}}},
        {"暖阳助学促进会",
         "2013年",
         "用教育的暖阳照亮乡村孩子的未来",
         "与各地教育部门合作，资助贫困学生、支持乡村教师、建设乡村学校图书室。",
         {{"暖阳奖学金", "奖励品学兼优的乡村高中生，鼓励他们继续深造。"},
          {"乡村教师支持基金", "为乡村教师提供培训机会和生活补贴。"},
          {"女童成长基金", "帮助困难家庭的女孩继续上学，不因家境中断学业。"},
          {"图书角专项基金", "为乡村学校建设图书角，每年补充新书。"}}},
        {"青禾公益发展中心",
         "2015年",
         "陪伴社区成长，培育公益力量",
         "扶持基层公益组织和社区志愿者队伍，关注困境儿童和空巢老人。",
         {{"青禾社区发展基金", "资助社区志愿服务项目和基层公益组织的能力建设。"},
          {"银龄关爱基金", "为空巢和失能老人提供助餐、陪伴和居家照护。"}}},
        {"绿野环保基金会",
         "2009年",
         "守护绿水青山，与自然和谐共生",
         "在荒漠边缘植树造林，在河流、湿地和海岸线开展生态保护与清洁行动。",
         {{"绿野植树基金", "在荒漠化地区种植耐旱树种并负责三年管护。"},
          {"湿地保护基金", "支持湿地候鸟监测、巡护和栖息地修复。"},
          {"海洋守护基金", "组织志愿者净滩，开展海洋保护宣传教育。"}}},
        {"安康医疗救助协会",
         "2010年",
         "让困难家庭看得起病、看得好病",
         "为先心病、白血病、白内障等患者提供医疗救助，为乡村卫生室添置设备。",
         {{"大病救助基金", "为罹患重大疾病的困难家庭分担治疗费用。"},
          {"复明行动基金", "为贫困白内障患者免费实施复明手术。"}}},
    };
    return all;
}

std::string picture(const std::string& name, int width, int height) {
    return "<p><img src=\"{{BASE}}/images/" + name + ".png\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\"/></p>";
}

// The two pictures are named "organization-<number>-1" and "-2". PictureFactory draws an odd last
// number at 300×200 and an even one at 600×400, which matches the sizes written here.
std::string organizationDescription(const OrganizationSeedEntry& entry, int number) {
    const std::string prefix = "organization-" + std::to_string(number);
    std::string html;
    html += "<p>" + entry.name + "成立于" + entry.founded + "，是经民政部门登记注册的非营利慈善组织。</p>";
    html += "<p><strong>机构使命</strong>：" + entry.mission + "。</p>";
    html += picture(prefix + "-1", 300, 200);
    html += "<p><strong>主要工作</strong>：" + entry.work + "</p>";
    html += picture(prefix + "-2", 600, 400);
    html += "<p>机构每年公开审计报告，<strong>每一笔善款的去向都可查询</strong>。</p>";
    return html;
}

// `pictureName` is "fund-<organization>-<fund>", which PictureFactory always draws at 300×200, the
// size written here.
std::string fundDescription(const OrganizationSeedEntry& entry, const FundSeed& fund, const std::string& pictureName) {
    std::string html;
    html += "<p>" + fund.name + "由" + entry.name + "设立并管理。</p>";
    html += "<p><strong>资助方向</strong>：" + fund.purpose + "</p>";
    html += picture(pictureName, 300, 200);
    html += "<p>基金的收支情况每季度公示一次，<strong>欢迎捐赠人监督</strong>。</p>";
    return html;
}

// For number 3 with four funds: id "ORG-3", logo "logo-3", funds "FUND-3-1" to "FUND-3-4", with
// pictures "fund-3-1" to "fund-3-4".
CharityOrganization makeOrganization(const OrganizationSeedEntry& entry, int number) {
    CharityOrganization organization;
    organization.id = "ORG-" + std::to_string(number);
    organization.name = entry.name;
    organization.logoPicture = "logo-" + std::to_string(number);
    organization.descriptionTemplate = organizationDescription(entry, number);
    int fundNumber = 0;
    for (const auto& fund : entry.funds) {
        const std::string suffix = std::to_string(number) + "-" + std::to_string(++fundNumber);
        organization.funds.push_back({"FUND-" + suffix, fund.name, fundDescription(entry, fund, "fund-" + suffix)});
    }
    return organization;
}

}  // namespace

const std::vector<CharityOrganization>& OrganizationSeed::organizations() {
    static const std::vector<CharityOrganization> all = [] {
        std::vector<CharityOrganization> result;
        int number = 0;
        // The pre-increment gives the first entry number 1, not 0.
        for (const auto& entry : entries()) result.push_back(makeOrganization(entry, ++number));
        return result;
    }();
    return all;
}
